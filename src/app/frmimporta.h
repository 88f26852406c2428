#pragma once

#include "import/lettore.h"

#include <QTemporaryDir>
#include <QWizard>
#include <memory>

class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

// "Importa una banca...": a published bank (a file or an address) read into questions, looked over
// and mended, then written as the bank of a new own competition or of a newer version of one.
// Pages: origin, reading, preview, competition, done. The competition exists once the fourth page
// is passed (Back is then closed); Codice() names it.
class frmImporta : public QWizard {
    Q_OBJECT
public:
    enum Pagina { PagOrigine, PagLettura, PagAnteprima, PagConcorso, PagFine };

    explicit frmImporta(QWidget* genitore = nullptr);
    ~frmImporta() override;

    // The competition the bank was written for; empty until then.
    QString Codice() const { return m_codice; }

    bool validateCurrentPage() override;

protected:
    void initializePage(int id) override;

private:
    void CreaOrigine();
    void CreaLettura();
    void CreaAnteprima();
    void CreaConcorso();
    void CreaFine();

    bool ValidaOrigine();
    bool ValidaLettura();
    bool ValidaAnteprima();
    bool ValidaConcorso();

    // Reads m_sorgente with the options of the reading page (auto the first time) under the modal
    // runner; false, after telling the user, when nothing was read.
    bool Leggi(bool automatico);
    void MostraLettura();
    void RiempiAnteprima();
    void AggiornaConteggio();
    void EsattaCambiata(QTableWidgetItem* voce);
    void FiltraProblemi();
    void ColoraRiga(int riga); // m_riempiendo set: colouring is no edit
    void AggiornaScelta();
    bool Scrivi(const Import::Lettura& scelta, const QString& codice, bool nuovo);

    QString m_sorgente;   // the file read: the user's, or the download
    QString m_nomeOrigine; // what the user gave, for messages and the default topic
    std::unique_ptr<QTemporaryDir> m_scaricati;
    Import::cLettori m_lettori;
    Import::Lettura m_lettura;            // as read, then mended by hand
    QVector<Import::QuesitoLetto> m_letti; // as read, before any mending
    QString m_formatoUsato;
    Import::Chiave m_chiaveUsata = Import::Chiave::Auto;
    bool m_riempiendo = false;
    QString m_codice;

    QRadioButton *optFile, *optIndirizzo;
    QLineEdit *txtFile, *txtIndirizzo, *txtFileChiave;
    QPushButton *cmdSfoglia, *cmdSfogliaChiave;

    QComboBox *cbFormato, *cbChiave;
    QPushButton* cmdRileggi;
    QLabel* lbRiepilogo;

    QTableWidget* tblQuesiti;
    QLabel* lbConteggio;
    QCheckBox* ckSoloProblemi;

    QRadioButton *optNuovo, *optAggiorna;
    QLineEdit *txtDescrizione, *txtCodice;
    QComboBox* cbConcorso;
    QTableWidget* tblArgomenti;

    QLabel* lbFatto;
};
