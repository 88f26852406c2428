#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;
class QTreeWidget;

// The first window: the competition to train for. The choice is remembered in the settings store.
class frmSelConcorso : public QDialog {
    Q_OBJECT
public:
    explicit frmSelConcorso(QWidget* genitore = nullptr);

    // Chooses the competition whose code, blanks stripped, is this text's.
    void Scegli(const QString& testoRiga);

protected:
    void reject() override;

private:
    QString m_codiceRicordato;
    bool m_scelto = false;
    QGroupBox* fraDialog;
    QTreeWidget* lvLista;
    QPushButton* cmdOK;
    QPushButton* cmdAnnulla;
};
