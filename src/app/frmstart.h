#pragma once

#include "common/colore.h"
#include "common/imodalprocess.h"

#include <QWidget>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QThread;
class QTimer;

// The start screen: the test's topic, order, number, time limit, options and theme, remembered in
// the settings store between runs; from here a test starts, a saved one resumes, the statistics
// open, or the program ends. The window is itself the process that draws the test.
class frmStart : public QWidget, public IModalProcess {
    Q_OBJECT
public:
    explicit frmStart(QWidget* genitore = nullptr);
    ~frmStart() override;

    // A new start screen, shown.
    static frmStart* Mostra();

    // IModalProcess: the drawing of a test.
    QString WindowText() const override { return QStringLiteral("Estrazione quesiti in corso..."); }
    void Execute() override;

    void IniziaTest();
    void CaricaSessione();
    void LeggiArgomento();
    void LeggiDescrizioneArgomento();
    void ImpostaTemaCorrente();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void CreaControlli();
    static void ColoraSfondo(QWidget* w, Colore c); // the window's background, white text
    void RiempiListe();
    void CaricaArgomenti(const QString& NomeFile);
    void CaricaImpostazioni();
    void AvvisaBancaMancante();
    void SalvaImpostazioni();
    void AggiornaControlli();
    void RiavviaFinestra();
    void Statistiche();
    void PrimaAttivazione();
    // Closes the window because another one takes its place; the program goes on.
    void Sostituisci();
    // The test window on gQuesiti, in place of this window; a new start screen when it closes. Its
    // history goes to the store; `origine` is the test whose mistakes it retries.
    void ApriTest(qint64 origine = 0);
    qint64 m_storiaRipresa = 0; // the history row of the autosaved test being resumed
    bool CaricaSessioneDa(const QString& percorso, bool automatico = false); // true: the test window opened
    void RipetiErrori(qint64 idTest);
    void Dopo(const std::optional<qint64>& ripeti); // after a review or an exam: a retry, if asked
    void Estrai();                                  // the draw of the settings: the daily review has its own
    bool LeggiCampi(); // the fields into the test settings; false when hours or minutes are wrong
    void Progressi();
    void Stampa();
    void AggiornaRipasso();
    void AggiornaEsame();      // the plan and the score to expect, when the competition has an exam date
    void RiprendiAutomatico(); // a test the program died in, offered back

    bool PrimaVolta = true;
    bool CaricandoImpostazioni = false;
    bool NonSalvare = false;
    bool m_sostituita = false;

    QListWidget* lstArgomenti;
    QLabel* lbArgomenti;
    QComboBox *cbOrdine, *cbNumero, *cbTema;
    QLineEdit* txtNumeroIniziale;
    QLabel* lbHdrNumeroIniziale;
    QCheckBox* ckAbilitaTempo;
    QWidget* picBack;
    QLineEdit *txtOre, *txtMin;
    QCheckBox *ckDontMixAnswers, *ckRecordBad, *ckLowerCase;
    QPushButton *cmdInizia, *cmdCarica, *cmdStatistiche, *cmdEsci;
    QTimer* timRestarter;
    QPushButton *cmdRivedi, *cmdEsame, *cmdProgressi, *cmdStampa, *cmdRivediUltimo;
    QLabel* lbRipasso;
    QPushButton* cmdDataEsame;
    QLabel *lbPiano, *lbPrevisione;
    QThread* m_ripasso = nullptr; // the due count being worked out
    bool m_ripassoDaRifare = false;

    // The last test that ended normally, in the history: offered for review. 0: none.
    static inline qint64 s_ultimoTest = 0;
};
