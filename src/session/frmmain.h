#pragma once

#include "session/ctestincorso.h"
#include "session/iosservatoretest.h"
#include "state/ctema.h"

#include <QWidget>
#include <array>
#include <functional>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QTimer;
class QTreeWidget;
class cPulsante;

// The test window: runs the test in gQuesiti on gDocumento, gRecordBase and gTema, one
// unanswered question at a time, and releases them when it closes. Controls carry their names
// as object names; the arithmetic of the layout is ModLayout's, the rules cTestInCorso's.
class frmMain : public QWidget {
    Q_OBJECT
public:
    // `osservatore`, when given, hears the test's start, every answer and its end (the history).
    explicit frmMain(QWidget* genitore = nullptr, std::shared_ptr<IOsservatoreTest> osservatore = nullptr);
    ~frmMain() override;

    const cTestInCorso& Test() const { return m_test; }
    // Maximised; without a window manager to do it, the window takes the screen's free area.
    void MostraMassimizzata();
    void ColoraRisposta(int i, int stato);
    void RiempiTabella(const QString& testo);

signals:
    // The window has closed and released the test: the shell shows the start screen again.
    void Chiusa();
    // The test was saved as a session at that path.
    void SessioneRegistrata(const QString& percorso);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void CreaControlli();
    void Load();
    void ProssimoQuesito(bool senzaVisualizzazione);
    void MostraQuesito(bool senzaVisualizzazione);
    void DaiRisposta(int indice);
    void AggiornaTempo(bool iniziale);
    void AggiornaErrata();
    void RispondiDopo();
    void LeggiBrano();
    void MostraRispostaCorretta();
    void AddRipetere();
    void Salva();
    void Completato();
    void Interrompi(); // Esc: the test ends after the user says so
    void Tasti();      // F1

    void Disponi();
    void ImpostaCaratteri();
    int DimensioneRisposta(int i) const;
    int AltoLettera() const; // the top of the answer letters in their side panels
    void ImpostaDimensioneRisposte(int punti);
    void PosizionaTabella();
    void ApplicaTema();
    void Evidenzia();
    int LarghezzaPixel() const;
    bool TastoGestito(int tasto, Qt::KeyboardModifiers modificatori);

    void SalvaAutomatico();             // the autosave, with the test's history row
    void Osserva(const QString& esito); // tells the observer about the question on screen

    cTestInCorso m_test;
    std::shared_ptr<IOsservatoreTest> m_osservatore;
    cContoAllaRovescia m_tempo;
    int LunghezzaTesto = 0;
    bool m_chiuso = false;
    bool m_inPausa = false;    // the put-off pause lets events run: keys and clicks then do not act
    bool m_completato = false; // the summary is shown once
    bool m_autosalvato = false; // the autosave is written whole: answers go to its journal
    bool m_preparato = false;   // the autosave is written ahead, waiting for the first answer

    QFrame* picTop;
    QLabel *lbLogoTQ, *lbNumero, *lbDifficolta, *lbContaRisposte;
    QLabel* lbArgomento;
    QLabel* lbQuesito;
    QTreeWidget* lvTabella;
    QPlainTextEdit* txtDomandaParte2;
    std::array<QFrame*, 5> picBoxRisposta, picRispSide;
    std::array<QLabel*, 5> lbLetter, lbRisposta;
    QFrame* picSide;
    QFrame* picStatDomanda;
    QLabel *lbhdrVisual, *lbnVisual, *lbhdrEsatte, *lbnEsatte, *lbhdrErrate, *lbnErrate;
    cPulsante *cmdSalva, *cmdRispDopo, *cmdLeggiBrano, *cmdRispostaCorretta;
    QLabel *lbHdrTempo, *lbTempo;
    QFrame* picErrata;
    QLabel* lbDaRipetere;
    cPulsante* cmdAddRipetere;
    QTimer *timCountDown, *timUI;

    // The colours last written to each answer box (side, letter, box, text): a colour is
    // written only when it changes, so the highlight never repaints for nothing.
    std::array<std::array<Colore, 4>, 5> m_colori;
};
