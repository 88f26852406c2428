#pragma once

#include "state/cconcorso.h"

#include <QDialog>
#include <memory>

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

    // The candidate's own competitions: a bank imported as a new one (or as a newer version of one),
    // a new description, removal (its files kept under a name that says so).
    void Importa();
    void Rinomina();
    void Rimuovi();

protected:
    void reject() override;

private:
    // One row per competition; the row of `codice` selected, else the first.
    void Riempi(const QString& codice);
    void AggiornaPulsanti();
    std::shared_ptr<cConcorso> Selezionato() const;

    QString m_codiceRicordato;
    bool m_scelto = false;
    QGroupBox* fraDialog;
    QTreeWidget* lvLista;
    QPushButton* cmdOK;
    QPushButton* cmdAnnulla;
    QPushButton* cmdImporta;
    QPushButton* cmdRinomina;
    QPushButton* cmdRimuovi;
};
