#pragma once

#include "common/imodalprocess.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeView;
class cDocumento;
class cQuesiti;
class cRecordBase;

// The statistics of the bank gNomeFile, or of one of its topics: one row per question, sortable by
// any column, and the two resets. It works on its own copy of the bank and its own handle on the
// statistics file, never creating the file; the window itself is the analysis that fills the rows.
class frmStatistiche : public QDialog, public IModalProcess {
    Q_OBJECT
public:
    explicit frmStatistiche(QWidget* genitore = nullptr);
    ~frmStatistiche() override;

    QString WindowText() const override { return QStringLiteral("Analisi in corso..."); }
    void Execute() override;

    enum class Azzeramento { Statistiche, RisposteErrate };
    void Azzera(Azzeramento tipo);
    void ClicColonna(int colonna);
    // The rows of the topic shown, to a spreadsheet file the user names.
    void EsportaCsv();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void RiempiArgomenti();
    void Analizza(); // under the modal runner
    class cRighe;

    bool m_primaAttivazione = true;
    bool m_riempimento = false;
    qint32 m_argomento = 0;
    bool m_ordinata = false;
    int m_colonnaOrdine = 0;
    Qt::SortOrder m_verso = Qt::AscendingOrder;
    std::shared_ptr<cRecordBase> m_statistiche;
    std::shared_ptr<cDocumento> m_banca;
    std::shared_ptr<cQuesiti> m_quesiti;

    QComboBox* cbArgomenti;
    QTreeView* lvDomande;
    cRighe* m_righe;
    QPushButton *cmdAzzeraRispErrate, *cmdAzzera, *cmdChiudi, *cmdEsportaCsv;
};
