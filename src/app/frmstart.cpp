/*
 * The start screen of the chosen competition: its topics from the bank file, the order, the number
 * of questions, the theme and the test options. The constructor builds the controls and lists; the
 * first show defers PrimaAttivazione through a zero timer, which loads the stored settings, the
 * review count and any automatic resumption. Starting a test copies the fields into globals
 * (LeggiCampi), draws the questions, and ApriTest closes this window as replaced and opens the
 * test window, whose closing shows a new start screen. The settings are written back at close
 * unless a loaded session set NonSalvare.
 */
#include "frmstart.h"

#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/errore.h"
#include "common/finestre.h"
#include "common/frmmodal.h"
#include "common/salvataggio.h"
#include "common/testo.h"
#include "compose/estrazione.h"
#include "exam/esame.h"
#include "exam/modesame.h"
#include "history/cregistrostoria.h"
#include "memory/pianoesame.h"
#include "memory/ripasso.h"
#include "print/modstampa.h"
#include "progress/modprogressi.h"
#include "review/modrevisione.h"
#include "session/dialogosessione.h"
#include "session/frmmain.h"
#include "session/modsessione.h"
#include "state/dataesame.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"
#include "state/modlog.h"
#include "stats/frmstatistiche.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QThread>
#include <QTimer>

using ModFinestre::Px;
using namespace ModGlobal;

namespace {
// Background of the time panel and of the three option boxes.
constexpr Colore Sfondo = RGB(0, 64, 64);
const QString Attenzione = QStringLiteral("Attenzione!");

// The box is first checked, then set from the stored value; a value that is no boolean leaves it checked.
void impostaCasella(QCheckBox* c, const QString& chiave, const QString& predefinito) {
    c->setChecked(true);
    bool v;
    if (Booleano(ModImpostazioni::Leggi(chiave, predefinito), v)) c->setChecked(v);
}
} // namespace

// PrimaVolta is set so that the first showEvent schedules PrimaAttivazione once.
frmStart::frmStart(QWidget* genitore) : QWidget(genitore) {
    setObjectName(QStringLiteral("frmStart"));
    ModFinestre::PreparaCaratteri();
    setAttribute(Qt::WA_DeleteOnClose);
    CreaControlli();
    // Load: every step runs even if an earlier one failed.
    PrimaVolta = true;
    NonSalvare = false;
    setWindowTitle(QStringLiteral("tormiquestquiz - ") + gDescrizioneConcorso);
    ColoraSfondo(picBack, Sfondo);
    RiempiListe();
    // gNomeFile is only set from the chosen competition in CaricaImpostazioni; the topics loaded
    // here come from whatever it held before, and are loaded again there.
    lstArgomenti->clear();
    // The time panel follows the time box as CreaControlli left it; the stored settings are not
    // loaded yet.
    picBack->setVisible(ckAbilitaTempo->isChecked());
    for (QCheckBox* c : {ckDontMixAnswers, ckRecordBad, ckLowerCase})
        ColoraSfondo(c, Sfondo);
    CaricaArgomenti(gNomeFile);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// Built on the heap without a parent; WA_DeleteOnClose deletes it when it closes.
frmStart* frmStart::Mostra() {
    auto* f = new frmStart;
    f->show();
    return f;
}

void frmStart::AvvisaBancaMancante() {
    // Once in a run: a missing bank would otherwise only show as an empty topic list and empty tests.
    static QSet<QString> detti;
    const QString percorso = PercorsoProgramma(gNomeFile);
    QFile banca(percorso);
    // A path already warned about is not opened again; an open that succeeds returns quietly and
    // the QFile closes on leaving.
    if (detti.contains(percorso) || banca.open(QIODevice::ReadOnly)) return;
    detti.insert(percorso);
    ModFinestre::MsgBox(QStringLiteral("Impossibile leggere la banca dati ") + percorso +
                            QStringLiteral(": ") + InItaliano(banca.errorString()) + QLatin1Char('.'),
                        Attenzione, ModFinestre::Icona::Avviso);
}

void frmStart::RiempiListe() {
    cbOrdine->clear();
    cbOrdine->addItems(ModFunzioni::NomiOrdini());
    cbNumero->clear();
    cbNumero->addItems({QStringLiteral("Tutti"), QStringLiteral("30"), QStringLiteral("50"),
                        QStringLiteral("80"), QStringLiteral("120"), QStringLiteral("160"),
                        QStringLiteral("200"), QStringLiteral("500")});
    cbTema->clear();
    for (const auto& t : gTemi)
        cbTema->addItem(t->Nome);
}

// Row 0 is "TUTTI GLI ARGOMENTI" and row i is topic i after it: a bank of three topics gives four
// rows.
void frmStart::CaricaArgomenti(const QString& NomeFile) {
    lstArgomenti->clear();
    cDocumento doc;
    doc.LoadArgomentiFromText(NomeFile);
    lstArgomenti->addItem(QStringLiteral("TUTTI GLI ARGOMENTI"));
    for (const auto& a : *doc.Argomenti())
        lstArgomenti->addItem(a->Descrizione);
    // With one topic the list and its label are hidden, moved far off to the right and kept out of
    // focus, so row 0 stays the only choice.
    if (doc.Argomenti()->Count() == 1) {
        // A one-topic bank always runs with all topics.
        for (QWidget* w : {static_cast<QWidget*>(lstArgomenti), static_cast<QWidget*>(lbArgomenti)}) {
            w->hide();
            w->move(Px(20000), w->y());
        }
        lstArgomenti->setFocusPolicy(Qt::NoFocus);
    }
}

frmStart::~frmStart() {
    if (m_ripasso) { // it reads the bank and the history the next window may change
        m_ripasso->wait();
        delete m_ripasso;
    }
}

// The zero timer lets the window appear before the loading work; two shows before it fires queue
// two calls, and PrimaAttivazione's own check runs only the first.
void frmStart::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (PrimaVolta) QTimer::singleShot(0, this, &frmStart::PrimaAttivazione);
}

void frmStart::PrimaAttivazione() {
    if (!PrimaVolta) return;
    PrimaVolta = false;
    // The lower-case box is hidden, yet it is still loaded and saved.
    ckLowerCase->hide();
    // The list moves several times while it is filled; the due count is worked out once, after.
    CaricandoImpostazioni = true;
    CaricaImpostazioni();
    CaricandoImpostazioni = false;
    // Run once after the flag is cleared, so the due count is computed from the final settings.
    AggiornaRipasso();
    // The test that just ended, offered for review.
    cmdRivediUltimo->setVisible(s_ultimoTest > 0);
    RiprendiAutomatico();
}

void frmStart::CaricaImpostazioni() {
    gNomeFile = gNomeFileConcorso;
    CaricaArgomenti(gNomeFile);
    AvvisaBancaMancante();
    lstArgomenti->setCurrentRow(0);
    lstArgomenti->setFocus();

    // The stored topic row is used only when there are at least two topics (more than two rows)
    // and it is in range: "3" with five rows picks row 3, while with one topic row 0 stays.
    qint32 argomento = 0;
    if (!ModImpostazioni::NumeroIntero(
            ModImpostazioni::Leggi(QStringLiteral("Argomento"), QStringLiteral("0")), argomento))
        argomento = 0;
    if (lstArgomenti->count() > 2 && argomento >= 0 && argomento < lstArgomenti->count())
        lstArgomenti->setCurrentRow(argomento);

    // The stored number, trimmed, must equal a list text exactly (" 50 " becomes "50"); otherwise
    // "Tutti" at row 0 stays.
    cbNumero->setCurrentIndex(0);
    const QString numero =
        TrimBlanks(ModImpostazioni::Leggi(QStringLiteral("Numero"), QStringLiteral("Tutti")));
    const int n = cbNumero->findText(numero, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (n >= 0) cbNumero->setCurrentIndex(n);

    cbTema->setCurrentIndex(0);
    const QString tema =
        TrimBlanks(ModImpostazioni::Leggi(QStringLiteral("Tema"), QStringLiteral("default")));
    // gTemi counts from 1 and the combo from 0, hence i - 1; an unknown key leaves the first
    // theme.
    for (qint32 i = 1; i <= gTemi.Count(); ++i)
        if (gTemi.Item(i)->Chiave == tema) {
            cbTema->setCurrentIndex(i - 1);
            break;
        }

    // A stored order that is no number or out of range gives -1, leaving the combo with no current
    // entry.
    qint32 ordine = -1;
    if (!ModImpostazioni::NumeroIntero(ModImpostazioni::Leggi(QStringLiteral("Ordine"), QStringLiteral("0")),
                                       ordine) ||
        ordine < 0 || ordine >= cbOrdine->count())
        ordine = -1;
    cbOrdine->setCurrentIndex(ordine);

    txtNumeroIniziale->setText(ModImpostazioni::Leggi(QStringLiteral("IDIniziale"), QStringLiteral("1")));
    impostaCasella(ckDontMixAnswers, QStringLiteral("DontMixAnswers"), QStringLiteral("False"));
    impostaCasella(ckRecordBad, QStringLiteral("RecordErrors"), QStringLiteral("True"));
    impostaCasella(ckLowerCase, QStringLiteral("LowerCase"), QStringLiteral("False"));
    AggiornaControlli();
}

// Skipped after a loaded session; "Area" is always written as "0".
void frmStart::SalvaImpostazioni() {
    if (NonSalvare) return;
    const auto scrivi = ModImpostazioni::Scrivi;
    scrivi(QStringLiteral("Area"), QStringLiteral("0"));
    scrivi(QStringLiteral("Argomento"), QString::number(lstArgomenti->currentRow()));
    scrivi(QStringLiteral("Numero"), cbNumero->currentText());
    // The combo index goes back to gTemi's 1-based count; no theme there stores an empty key.
    const auto tema = gTemi.Item(cbTema->currentIndex() + 1);
    scrivi(QStringLiteral("Tema"), tema ? tema->Chiave : QString());
    scrivi(QStringLiteral("Ordine"), QString::number(cbOrdine->currentIndex()));
    scrivi(QStringLiteral("IDIniziale"), TrimBlanks(txtNumeroIniziale->text()));
    scrivi(QStringLiteral("DontMixAnswers"), ModFunzioni::TestoBooleano(ckDontMixAnswers->isChecked()));
    scrivi(QStringLiteral("RecordErrors"), ModFunzioni::TestoBooleano(ckRecordBad->isChecked()));
    scrivi(QStringLiteral("LowerCase"), ModFunzioni::TestoBooleano(ckLowerCase->isChecked()));
}

// The starting number matters only for the Gazzetta order, so its field and heading are shown only
// then.
void frmStart::AggiornaControlli() {
    const bool gazzetta = cbOrdine->currentIndex() == ModFunzioni::OrdineGazzetta;
    txtNumeroIniziale->setVisible(gazzetta);
    lbHdrNumeroIniziale->setVisible(gazzetta);
}

// gIDArgomento is the row, so 0 means all topics and -1 no row.
void frmStart::LeggiArgomento() {
    gIDArgomento = lstArgomenti->currentRow();
    LeggiDescrizioneArgomento();
}

// A row out of range, such as -1, has no item and gives an empty description; the session loader
// also calls this after setting gIDArgomento itself.
void frmStart::LeggiDescrizioneArgomento() {
    const QListWidgetItem* voce = lstArgomenti->item(gIDArgomento);
    gDescrizioneArgomento = voce ? voce->text() : QString();
}

void frmStart::ImpostaTemaCorrente() {
    gTema.reset();
    gTema = gTemi.Item(cbTema->currentIndex() + 1);
}

void frmStart::RiavviaFinestra() {
    timRestarter->start();
}

void frmStart::Execute() {
    ModFunzioni::ScriviLog(QStringLiteral("DOM:") + ModFunzioni::RigaImpostazioni());
    Estrai();
}

// The order picks the drawer; the plan uses the exam date stored for the current competition. On
// cErrore gQuesiti is reset, which IniziaTest reports as no questions found.
void frmStart::Estrai() {
    try {
        if (gOrdine == ModFunzioni::OrdineRipasso)
            ModRipasso::EstraiRipasso();
        else if (gOrdine == ModFunzioni::OrdinePiano)
            ModPianoEsame::EstraiPiano(ModDataEsame::Leggi(ModEsame::CodiceConcorso()));
        else
            ModFunzioni::EstraiQuesiti();
    } catch (const cErrore&) {
        // A draw that breaks off (a topic the bank does not have) is no test at all.
        gQuesiti.reset();
    }
}

void frmStart::IniziaTest() {
    using ModFinestre::Icona;
    // Unmixed answers or the Gazzetta order make the test less random; No is the default answer
    // and anything but Si stops here.
    if (ckDontMixAnswers->isChecked() || cbOrdine->currentIndex() == ModFunzioni::OrdineGazzetta) {
        const auto r = ModFinestre::MsgBox(
            QStringLiteral("Per via delle impostazioni selezionate, il livello di casualità del test sarà ") +
                QStringLiteral("ridotto.") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("Si vuole iniziare il test con queste impostazioni?"),
            Attenzione, Icona::Avviso, ModFinestre::Pulsanti::SiNo, ModFinestre::Risposta::No);
        if (r != ModFinestre::Risposta::Si) return;
    }
    // Bad time fields stop the start before any draw; the draw runs under
    // ModFunzioni::EseguiModale and its result is read only through gQuesiti.
    if (!LeggiCampi()) return;
    ModFunzioni::EseguiModale(this);
    gPosizioneRipresa = -1;
    gRisposteEsatte = 0;
    NonSalvare = false;

    // No draw or an empty one: the user is told and timRestarter is started instead of a test.
    if (!gQuesiti || gQuesiti->Count() == 0) {
        ModFinestre::MsgBox(QStringLiteral("Nessun quesito trovato per i filtri impostati!"), Attenzione,
                            Icona::Avviso);
        RiavviaFinestra();
        return;
    }
    ApriTest();
}

// The time fields count only when time is enabled; an empty field is 0, and one that is no number
// or beyond 1e9 in size rejects the whole start.
bool frmStart::LeggiCampi() {
    using ModFinestre::Icona;
    const QString ore = ckAbilitaTempo->isChecked() ? TrimBlanks(txtOre->text()) : QString();
    const QString minuti = ckAbilitaTempo->isChecked() ? TrimBlanks(txtMin->text()) : QString();
    double h = 0, m = 0;
    if (!ore.isEmpty() && (!ModImpostazioni::Numero(ore, h) || qAbs(h) > 1e9)) {
        ModFinestre::MsgBox(QStringLiteral("Ore non indicate correttamente!"), Attenzione, Icona::Errore);
        return false;
    }
    if (!minuti.isEmpty() && (!ModImpostazioni::Numero(minuti, m) || qAbs(m) > 1e9)) {
        ModFinestre::MsgBox(QStringLiteral("Minuti non indicati correttamente!"), Attenzione, Icona::Errore);
        return false;
    }
    // Whole hours out of the minutes; a minute count rounds half to even only at the end.
    while (ModImpostazioni::ArrotondaPari(m) >= 60) {
        m -= 60;
        h += 1;
    }
    gMinuti = ModImpostazioni::ArrotondaPari(m);
    // Hours are clamped to the qint32 range before rounding.
    gOre = ModImpostazioni::ArrotondaPari(qBound(double(INT32_MIN), h, double(INT32_MAX)));
    gDontMixAnswers = ckDontMixAnswers->isChecked();
    gRecordErrors = ckRecordBad->isChecked();
    gOrdine = cbOrdine->currentIndex();
    LeggiArgomento();
    gNumero = 0;
    // "Tutti" is no number, so gNumero stays 0 for it.
    ModImpostazioni::NumeroIntero(cbNumero->currentText(), gNumero);
    gIDIniziale = 1;
    // A starting number that is no whole number keeps 1.
    ModImpostazioni::NumeroIntero(TrimBlanks(txtNumeroIniziale->text()), gIDIniziale);
    ImpostaTemaCorrente();
    return true;
}

// This window is closed first as replaced, so its closeEvent does not quit. The history resumes
// the id a loaded session supplied, which is then cleared so that it is used once. The close
// handler is tied to qApp because this window is gone by then, and the new start screen is queued
// so that it is built from the event loop after the signal's emitter finishes.
void frmStart::ApriTest(qint64 origine) {
    Sostituisci();
    const auto registro = std::make_shared<cRegistroStoria>(origine);
    registro->Riprendi(m_storiaRipresa);
    m_storiaRipresa = 0;
    auto* test = new frmMain(nullptr, registro);
    // Cleared now, so a test that never ends offers nothing for review.
    s_ultimoTest = 0;
    connect(test, &frmMain::Chiusa, qApp, [registro] {
        // The history is closed with the window; the test, when it ended, is offered for review.
        s_ultimoTest = registro->IsConcluso() ? registro->IdTest() : 0;
        QMetaObject::invokeMethod(
            qApp, [] { Mostra(); }, Qt::QueuedConnection);
    });
    test->MostraMassimizzata();
}

void frmStart::CaricaSessione() {
    ModFinestre::cDialogoFile d = PreparaDialogoSessione();
    d.titolo = QStringLiteral("Selezionare la sessione da caricare");
    const QString nome = ModFinestre::DialogoFile(this, d);
    if (nome.isEmpty()) return;
    CaricaSessioneDa(nome);
}

// The history is resumed only on an automatic load, and m_storiaRipresa is cleared first so a
// failed load leaves none; any outcome but Caricata returns false without opening a test.
bool frmStart::CaricaSessioneDa(const QString& nome, bool automatico) {
    ModSessione::cAgganci agganci;
    agganci.automatico = automatico;
    m_storiaRipresa = 0;
    if (automatico) agganci.RiprendiStoria = [this](qint64 id) { m_storiaRipresa = id; };
    agganci.LeggiDescrizioneArgomento = [this] { LeggiDescrizioneArgomento(); };
    agganci.ImpostaTemaCorrente = [this] { ImpostaTemaCorrente(); };
    if (ModSessione::CaricaSessione(nome, agganci) != ModSessione::Esito::Caricata) return false;
    NonSalvare = true; // the store keeps the user's own choices, not the file's
    ApriTest();
    return true;
}

void frmStart::Statistiche() {
    // The topic is read first so that the statistics window sees the current one.
    LeggiArgomento();
    frmStatistiche finestra(this);
    ModFinestre::EseguiDialogo(finestra);
}

void frmStart::Sostituisci() {
    // Set before close so that closeEvent does not quit the application.
    m_sostituita = true;
    close();
}

void frmStart::closeEvent(QCloseEvent* e) {
    // The timer is stopped so a pending restart cannot fire on a closing window; the settings are
    // saved before the window goes.
    timRestarter->stop();
    SalvaImpostazioni();
    e->accept();
    if (!m_sostituita) QApplication::quit(); // "Esci": no other window is open
}
