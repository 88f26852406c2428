#include "frmstart.h"

#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/errore.h"
#include "common/finestre.h"
#include "common/frmmodal.h"
#include "common/salvataggio.h"
#include "common/testo.h"
#include "compose/estrazione.h"
#include "progress/cregistrostoria.h"
#include "progress/modprogressi.h"
#include "progress/modstampa.h"
#include "progress/ripasso.h"
#include "review/modesame.h"
#include "review/modrevisione.h"
#include "session/dialogosessione.h"
#include "session/frmmain.h"
#include "session/modsessione.h"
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
#include <QTimer>

using ModFinestre::Px;
using namespace ModGlobal;

namespace {
constexpr Colore Sfondo = RGB(0, 64, 64);
const QString Attenzione = QStringLiteral("Attenzione!");

QFont carattere(double punti, bool grassetto, bool corsivo = false) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    f.setItalic(corsivo);
    return f;
}

QLabel* etichetta(QWidget* genitore, const QString& testo, const QFont& f, const QColor& colore, int x,
                  int y) {
    auto* l = new QLabel(testo, genitore);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colore);
    l->setPalette(p);
    l->move(Px(x), Px(y));
    l->adjustSize();
    return l;
}

template <typename W> W* controllo(QWidget* genitore, const char* nome, int x, int y, int w, int h) {
    auto* c = new W(genitore);
    c->setObjectName(QLatin1String(nome));
    c->setGeometry(Px(x), Px(y), Px(w), Px(h));
    return c;
}

void sfondo(QWidget* w, Colore c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ModFinestre::ColoreQt(c));
    p.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(p);
    w->setBackgroundRole(QPalette::Window); // a check box would fill with the button colour
    w->setAutoFillBackground(true);
}

// The box is first checked, then set from the stored value; a value that is no boolean leaves it checked.
void impostaCasella(QCheckBox* c, const QString& chiave, const QString& predefinito) {
    c->setChecked(true);
    bool v;
    if (Booleano(ModImpostazioni::Leggi(chiave, predefinito), v)) c->setChecked(v);
}
} // namespace

frmStart::frmStart(QWidget* genitore) : QWidget(genitore) {
    setObjectName(QStringLiteral("frmStart"));
    ModFinestre::PreparaCaratteri();
    setAttribute(Qt::WA_DeleteOnClose);
    CreaControlli();
    // Load: every step runs even if an earlier one failed.
    PrimaVolta = true;
    NonSalvare = false;
    setWindowTitle(QStringLiteral("tormiquestquiz - ") + gDescrizioneConcorso);
    sfondo(picBack, Sfondo);
    RiempiListe();
    lstArgomenti->clear();
    picBack->setVisible(ckAbilitaTempo->isChecked());
    for (QCheckBox* c : {ckDontMixAnswers, ckRecordBad, ckLowerCase})
        sfondo(c, Sfondo);
    CaricaArgomenti(gNomeFile);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

frmStart* frmStart::Mostra() {
    auto* f = new frmStart;
    f->show();
    return f;
}

void frmStart::CreaControlli() {
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Px(10890), Px(6825));
    sfondo(this, Sfondo);
    const QColor bianco(Qt::white), giallo(255, 255, 160), chiaro(192, 224, 224);

    etichetta(this, QStringLiteral("tormiquestquiz"), carattere(24, true), bianco, 240, 90);
    etichetta(this, QStringLiteral("il software per la preparazione"), carattere(10, false, true), chiaro,
              270, 690);
    etichetta(this, QStringLiteral("ai concorsi pubblici"), carattere(10, false, true), chiaro, 270, 930);
    auto* riquadro = new QFrame(this);
    riquadro->setFrameShape(QFrame::Box);
    riquadro->setLineWidth(2);
    riquadro->setGeometry(Px(5520), Px(150), Px(5130), Px(540));
    QPalette pr = riquadro->palette();
    pr.setColor(QPalette::WindowText, giallo);
    riquadro->setPalette(pr);
    auto* comune = etichetta(riquadro, QStringLiteral("Comune di Zuziza"), carattere(16, true), giallo, 0, 0);
    comune->setGeometry(0, 0, riquadro->width(), riquadro->height());
    comune->setAlignment(Qt::AlignCenter);
    auto* sottotitolo = etichetta(this, QStringLiteral("Corsi-concorsi per 534 posti"), carattere(11, true),
                                  bianco, 5520, 750);
    sottotitolo->setGeometry(Px(5520), Px(750), Px(5130), Px(300));
    sottotitolo->setAlignment(Qt::AlignCenter);
    etichetta(this, QStringLiteral(" v3.53 "), carattere(8, false), chiaro, 4440, 330);

    lbArgomenti =
        etichetta(this, QStringLiteral("Selezionare l'argomento:"), carattere(9, true), bianco, 240, 1350);
    lbArgomenti->setObjectName(QStringLiteral("lbArgomenti"));
    lstArgomenti = controllo<QListWidget>(this, "lstArgomenti", 240, 1620, 5040, 3840);
    lbArgomenti->setBuddy(lstArgomenti);
    lstArgomenti->setAccessibleName(QStringLiteral("Selezionare l'argomento:"));

    const int x = 5520, xc = 8160;
    auto* lbOrdine =
        etichetta(this, QStringLiteral("Sequenza dei quesiti: "), carattere(9, true), bianco, x, 1350);
    cbOrdine = controllo<QComboBox>(this, "cbOrdine", x, 1620, 5130, 345);
    lbOrdine->setBuddy(cbOrdine);
    lbHdrNumeroIniziale =
        etichetta(this, QStringLiteral("A partire dal quesito N.:"), carattere(9, true), bianco, x, 2115);
    lbHdrNumeroIniziale->setObjectName(QStringLiteral("lbHdrNumeroIniziale"));
    txtNumeroIniziale = controllo<QLineEdit>(this, "txtNumeroIniziale", xc, 2070, 1110, 345);
    txtNumeroIniziale->setAlignment(Qt::AlignRight);
    txtNumeroIniziale->setMaxLength(5);
    txtNumeroIniziale->setText(QStringLiteral("1"));
    lbHdrNumeroIniziale->setBuddy(txtNumeroIniziale);
    auto* lbNumero =
        etichetta(this, QStringLiteral("Numero di quesiti: "), carattere(9, true), bianco, x, 2595);
    cbNumero = controllo<QComboBox>(this, "cbNumero", xc, 2550, 1500, 345);
    lbNumero->setBuddy(cbNumero);
    auto* lbTempo = etichetta(this, QStringLiteral("Tempo massimo:"), carattere(9, true), bianco, x, 3075);
    ckAbilitaTempo = controllo<QCheckBox>(this, "ckAbilitaTempo", 7320, 3030, 345, 345);
    ckAbilitaTempo->setAccessibleName(QStringLiteral("Tempo massimo:"));
    lbTempo->setBuddy(ckAbilitaTempo);
    picBack = controllo<QWidget>(this, "picBack", xc, 2970, 2490, 630);
    txtOre = controllo<QLineEdit>(picBack, "txtOre", 0, 30, 720, 345);
    txtOre->setAlignment(Qt::AlignRight);
    txtOre->setAccessibleName(QStringLiteral("Ore"));
    etichetta(picBack, QStringLiteral(":"), carattere(11, true), bianco, 780, 30);
    txtMin = controllo<QLineEdit>(picBack, "txtMin", 900, 30, 720, 345);
    txtMin->setAlignment(Qt::AlignRight);
    txtMin->setAccessibleName(QStringLiteral("Minuti"));
    txtMin->setText(QStringLiteral("50"));
    etichetta(picBack, QStringLiteral("Ore"), carattere(7.5, false), bianco, 0, 390);
    etichetta(picBack, QStringLiteral("Minuti"), carattere(7.5, false), bianco, 900, 390);

    ckDontMixAnswers = controllo<QCheckBox>(this, "ckDontMixAnswers", x, 3720, 5130, 300);
    ckDontMixAnswers->setText(QStringLiteral("Lascia le risposte nell'ordine originale (NON casuale)"));
    ckRecordBad = controllo<QCheckBox>(this, "ckRecordBad", x, 4050, 5130, 300);
    ckRecordBad->setText(QStringLiteral("Registra le risposte errate"));
    ckRecordBad->setToolTip(
        QStringLiteral("Spuntata: una risposta sbagliata conta fra le errate del quesito e lo "
                       "segna come \"ERRATO\". Non spuntata: le risposte sbagliate non "
                       "cambiano le statistiche (le visualizzazioni e le esatte sì)."));
    ckLowerCase = controllo<QCheckBox>(this, "ckLowerCase", x, 4380, 5130, 300);
    ckLowerCase->setText(QStringLiteral("Visualizza domande in lettere tutte minuscole"));
    auto* lbTema =
        etichetta(this, QStringLiteral("Combinazione colori: "), carattere(9, true), bianco, x, 4815);
    cbTema = controllo<QComboBox>(this, "cbTema", xc, 4770, 2490, 345);
    lbTema->setBuddy(cbTema);

    cmdInizia = controllo<QPushButton>(this, "cmdInizia", 240, 5700, 5040, 660);
    cmdInizia->setText(QStringLiteral("> INIZIA NUOVO TEST <"));
    cmdInizia->setFont(carattere(12, true));
    cmdInizia->setDefault(true);
    cmdCarica = controllo<QPushButton>(this, "cmdCarica", x, 5700, 2505, 315);
    cmdCarica->setText(QStringLiteral("Carica un test in sospeso"));
    cmdStatistiche = controllo<QPushButton>(this, "cmdStatistiche", 8145, 5700, 2505, 315);
    cmdStatistiche->setText(QStringLiteral("Visualizza statistiche"));
    cmdEsci = controllo<QPushButton>(this, "cmdEsci", 8145, 6045, 2505, 315);
    cmdEsci->setText(QStringLiteral("Esci"));
    for (QPushButton* b : {cmdCarica, cmdStatistiche, cmdEsci})
        ModFinestre::AdattaTesto(b);

    // Beside the specified controls: the history, the exam, the progress, printing, the daily review.
    const struct {
        QPushButton** pulsante;
        const char* nome;
        const char* testo;
        int x;
    } altri[] = {{&cmdRivedi, "cmdRivedi", "Rivedi i test", 240},
                 {&cmdEsame, "cmdEsame", "Simulazione d'esame", 2865},
                 {&cmdProgressi, "cmdProgressi", "Progressi", 5490},
                 {&cmdStampa, "cmdStampa", "Stampa...", 8115}};
    for (const auto& a : altri) {
        *a.pulsante = controllo<QPushButton>(this, a.nome, a.x, 6420, 2535, 315);
        (*a.pulsante)->setText(QString::fromUtf8(a.testo));
        ModFinestre::AdattaTesto(*a.pulsante);
    }
    cmdRivediUltimo = controllo<QPushButton>(this, "cmdRivediUltimo", x, 5250, 5130, 345);
    cmdRivediUltimo->setText(QStringLiteral("Rivedi il test appena concluso"));
    cmdRivediUltimo->hide();
    lbRipasso = etichetta(this, QStringLiteral("Da ripassare oggi: 0"), carattere(9, true), bianco, x, 4410);
    lbRipasso->setObjectName(QStringLiteral("lbRipasso"));

    timRestarter = new QTimer(this);
    timRestarter->setObjectName(QStringLiteral("timRestarter"));
    timRestarter->setInterval(10);

    connect(cmdInizia, &QPushButton::clicked, this, &frmStart::IniziaTest);
    connect(cmdCarica, &QPushButton::clicked, this, &frmStart::CaricaSessione);
    connect(cmdStatistiche, &QPushButton::clicked, this, &frmStart::Statistiche);
    connect(cmdEsci, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdRivedi, &QPushButton::clicked, this, [this] { Dopo(ModRevisione::Storico(this)); });
    connect(cmdRivediUltimo, &QPushButton::clicked, this, [this] {
        if (s_ultimoTest > 0) Dopo(ModRevisione::Rivedi(this, s_ultimoTest));
    });
    connect(cmdEsame, &QPushButton::clicked, this, [this] {
        LeggiArgomento();
        gRecordErrors = ckRecordBad->isChecked(); // the exam records its answers as a test would
        Dopo(ModEsame::Simulazione(this));
    });
    connect(cmdProgressi, &QPushButton::clicked, this, &frmStart::Progressi);
    connect(cmdStampa, &QPushButton::clicked, this, &frmStart::Stampa);
    connect(lstArgomenti, &QListWidget::currentRowChanged, this, &frmStart::AggiornaRipasso);
    connect(cbOrdine, &QComboBox::activated, this, &frmStart::AggiornaControlli);
    connect(lstArgomenti, &QListWidget::itemClicked, this, &frmStart::AggiornaControlli);
    connect(ckAbilitaTempo, &QCheckBox::toggled, picBack, &QWidget::setVisible);
    connect(timRestarter, &QTimer::timeout, this, [this] {
        timRestarter->stop();
        Sostituisci();
        Mostra();
    });
}

void frmStart::AvvisaBancaMancante() {
    // Once in a run: a missing bank would otherwise only show as an empty topic list and empty tests.
    static QSet<QString> detti;
    const QString percorso = PercorsoProgramma(gNomeFile);
    QFile banca(percorso);
    if (detti.contains(percorso) || banca.open(QIODevice::ReadOnly)) return;
    detti.insert(percorso);
    ModFinestre::MsgBox(QStringLiteral("Impossibile leggere la banca dati ") + percorso +
                            QStringLiteral(": ") + InItaliano(banca.errorString()) + QLatin1Char('.'),
                        Attenzione, ModFinestre::Icona::Avviso);
}

void frmStart::RiempiListe() {
    cbOrdine->clear();
    cbOrdine->addItems({QStringLiteral("Casuale"), QStringLiteral("Prima le risposte errate"),
                        QStringLiteral("Prima i quesiti meno proposti"),
                        QStringLiteral("Originale come da gazzetta"),
                        QStringLiteral("Solo le risposte errate"), QStringLiteral("Ripasso del giorno")});
    cbNumero->clear();
    cbNumero->addItems({QStringLiteral("Tutti"), QStringLiteral("30"), QStringLiteral("50"),
                        QStringLiteral("80"), QStringLiteral("120"), QStringLiteral("160"),
                        QStringLiteral("200"), QStringLiteral("500")});
    cbTema->clear();
    for (const auto& t : gTemi)
        cbTema->addItem(t->Nome);
}

void frmStart::CaricaArgomenti(const QString& NomeFile) {
    lstArgomenti->clear();
    cDocumento doc;
    doc.LoadArgomentiFromText(NomeFile);
    lstArgomenti->addItem(QStringLiteral("TUTTI GLI ARGOMENTI"));
    for (const auto& a : *doc.Argomenti())
        lstArgomenti->addItem(a->Descrizione);
    if (doc.Argomenti()->Count() == 1) {
        // A one-topic bank always runs with all topics.
        for (QWidget* w : {static_cast<QWidget*>(lstArgomenti), static_cast<QWidget*>(lbArgomenti)}) {
            w->hide();
            w->move(Px(20000), w->y());
        }
        lstArgomenti->setFocusPolicy(Qt::NoFocus);
    }
}

void frmStart::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (PrimaVolta) QTimer::singleShot(0, this, &frmStart::PrimaAttivazione);
}

void frmStart::PrimaAttivazione() {
    if (!PrimaVolta) return;
    PrimaVolta = false;
    ckLowerCase->hide();
    // The list moves several times while it is filled; the due count is worked out once, after.
    CaricandoImpostazioni = true;
    CaricaImpostazioni();
    CaricandoImpostazioni = false;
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

    qint32 argomento = 0;
    if (!ModImpostazioni::NumeroIntero(
            ModImpostazioni::Leggi(QStringLiteral("Argomento"), QStringLiteral("0")), argomento))
        argomento = 0;
    if (lstArgomenti->count() > 2 && argomento >= 0 && argomento < lstArgomenti->count())
        lstArgomenti->setCurrentRow(argomento);

    cbNumero->setCurrentIndex(0);
    const QString numero =
        TrimBlanks(ModImpostazioni::Leggi(QStringLiteral("Numero"), QStringLiteral("Tutti")));
    const int n = cbNumero->findText(numero, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (n >= 0) cbNumero->setCurrentIndex(n);

    cbTema->setCurrentIndex(0);
    const QString tema =
        TrimBlanks(ModImpostazioni::Leggi(QStringLiteral("Tema"), QStringLiteral("default")));
    for (qint32 i = 1; i <= gTemi.Count(); ++i)
        if (gTemi.Item(i)->Chiave == tema) {
            cbTema->setCurrentIndex(i - 1);
            break;
        }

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

void frmStart::SalvaImpostazioni() {
    if (NonSalvare) return;
    const auto scrivi = ModImpostazioni::Scrivi;
    scrivi(QStringLiteral("Area"), QStringLiteral("0"));
    scrivi(QStringLiteral("Argomento"), QString::number(lstArgomenti->currentRow()));
    scrivi(QStringLiteral("Numero"), cbNumero->currentText());
    const auto tema = gTemi.Item(cbTema->currentIndex() + 1);
    scrivi(QStringLiteral("Tema"), tema ? tema->Chiave : QString());
    scrivi(QStringLiteral("Ordine"), QString::number(cbOrdine->currentIndex()));
    scrivi(QStringLiteral("IDIniziale"), TrimBlanks(txtNumeroIniziale->text()));
    scrivi(QStringLiteral("DontMixAnswers"), ModFunzioni::TestoBooleano(ckDontMixAnswers->isChecked()));
    scrivi(QStringLiteral("RecordErrors"), ModFunzioni::TestoBooleano(ckRecordBad->isChecked()));
    scrivi(QStringLiteral("LowerCase"), ModFunzioni::TestoBooleano(ckLowerCase->isChecked()));
}

void frmStart::AggiornaControlli() {
    const bool gazzetta = cbOrdine->currentIndex() == ModFunzioni::OrdineGazzetta;
    txtNumeroIniziale->setVisible(gazzetta);
    lbHdrNumeroIniziale->setVisible(gazzetta);
}

void frmStart::LeggiArgomento() {
    gIDArgomento = lstArgomenti->currentRow();
    LeggiDescrizioneArgomento();
}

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

void frmStart::Estrai() {
    try {
        if (gOrdine == ModFunzioni::OrdineRipasso)
            ModRipasso::EstraiRipasso();
        else
            ModFunzioni::EstraiQuesiti();
    } catch (const cErrore&) {
        // A draw that breaks off (a topic the bank does not have) is no test at all.
        gQuesiti.reset();
    }
}

void frmStart::IniziaTest() {
    using ModFinestre::Icona;
    if (ckDontMixAnswers->isChecked() || cbOrdine->currentIndex() == ModFunzioni::OrdineGazzetta) {
        const auto r = ModFinestre::MsgBox(
            QStringLiteral("Per via delle impostazioni selezionate, il livello di casualità del test sarà ") +
                QStringLiteral("ridotto.") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("Si vuole iniziare il test con queste impostazioni?"),
            Attenzione, Icona::Avviso, ModFinestre::Pulsanti::SiNo, ModFinestre::Risposta::No);
        if (r != ModFinestre::Risposta::Si) return;
    }
    if (!LeggiCampi()) return;
    ModFunzioni::EseguiModale(this);
    gPosizioneRipresa = -1;
    gRisposteEsatte = 0;
    NonSalvare = false;

    if (!gQuesiti || gQuesiti->Count() == 0) {
        ModFinestre::MsgBox(QStringLiteral("Nessun quesito trovato per i filtri impostati!"), Attenzione,
                            Icona::Avviso);
        RiavviaFinestra();
        return;
    }
    ApriTest();
}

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
    gOre = ModImpostazioni::ArrotondaPari(qBound(double(INT32_MIN), h, double(INT32_MAX)));
    gDontMixAnswers = ckDontMixAnswers->isChecked();
    gRecordErrors = ckRecordBad->isChecked();
    gOrdine = cbOrdine->currentIndex();
    LeggiArgomento();
    gNumero = 0;
    ModImpostazioni::NumeroIntero(cbNumero->currentText(), gNumero);
    gIDIniziale = 1;
    ModImpostazioni::NumeroIntero(TrimBlanks(txtNumeroIniziale->text()), gIDIniziale);
    ImpostaTemaCorrente();
    return true;
}

void frmStart::ApriTest(qint64 origine) {
    Sostituisci();
    const auto registro = std::make_shared<cRegistroStoria>(origine);
    auto* test = new frmMain(nullptr, registro);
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

void frmStart::CaricaSessioneDa(const QString& nome) {
    ModSessione::cAgganci agganci;
    agganci.LeggiDescrizioneArgomento = [this] { LeggiDescrizioneArgomento(); };
    agganci.ImpostaTemaCorrente = [this] { ImpostaTemaCorrente(); };
    if (ModSessione::CaricaSessione(nome, agganci) != ModSessione::Esito::Caricata) return;
    NonSalvare = true; // the store keeps the user's own choices, not the file's
    ApriTest();
}

void frmStart::RipetiErrori(qint64 idTest) {
    // The retry runs with the options on this screen (time limit, shuffled answers, theme, wrong answers).
    if (!LeggiCampi() || !ModRevisione::PreparaRipetizione(idTest)) return;
    gPosizioneRipresa = -1;
    gRisposteEsatte = 0;
    NonSalvare = false;
    ApriTest(idTest);
}

void frmStart::Dopo(const std::optional<qint64>& ripeti) {
    if (ripeti) RipetiErrori(*ripeti);
}

void frmStart::Progressi() {
    LeggiArgomento();
    const std::optional<qint32> argomento = ModProgressi::Apri(this);
    if (!argomento || *argomento < 0 || *argomento >= lstArgomenti->count()) return;
    // A weak topic, practised wrong answers first.
    lstArgomenti->setCurrentRow(*argomento);
    cbOrdine->setCurrentIndex(ModFunzioni::OrdinePrimaErrate);
    AggiornaControlli();
    IniziaTest();
}

void frmStart::Stampa() {
    if (!LeggiCampi()) return;
    Estrai();
    if (!gQuesiti || gQuesiti->Count() == 0)
        ModFinestre::MsgBox(QStringLiteral("Nessun quesito trovato per i filtri impostati!"), Attenzione,
                            ModFinestre::Icona::Avviso);
    else
        ModStampa::StampaTest(this);
    // The printed draw is no running test: nothing of it is kept.
    gQuesiti.reset();
    gDocumento.reset();
    gRecordBase.reset();
}

void frmStart::AggiornaRipasso() {
    if (CaricandoImpostazioni) return;
    const int argomento = qMax(0, lstArgomenti->currentRow());
    lbRipasso->setText(QStringLiteral("Da ripassare oggi: %1").arg(ModRipasso::DaRipassareOggi(argomento)));
    lbRipasso->adjustSize();
}

void frmStart::RiprendiAutomatico() {
    const QString automatico = ModSessione::PercorsoAutomatico();
    if (!QFileInfo::exists(automatico)) return;
    if (ModFinestre::MsgBox(
            QStringLiteral("Il programma si è chiuso durante un test. Vuoi riprenderlo da dove era "
                           "rimasto?"),
            Attenzione, ModFinestre::Icona::Avviso, ModFinestre::Pulsanti::SiNo,
            ModFinestre::Risposta::Si) != ModFinestre::Risposta::Si) {
        ModSessione::RimuoviAutomatico();
        return;
    }
    std::optional<qint64> ripeti;
    if (ModEsame::RiprendiSeEsame(this, automatico, ripeti)) {
        Dopo(ripeti);
        return;
    }
    CaricaSessioneDa(automatico);
}

void frmStart::Statistiche() {
    LeggiArgomento();
    frmStatistiche finestra(this);
    ModFinestre::EseguiDialogo(finestra);
}

void frmStart::Sostituisci() {
    m_sostituita = true;
    close();
}

void frmStart::closeEvent(QCloseEvent* e) {
    timRestarter->stop();
    SalvaImpostazioni();
    e->accept();
    if (!m_sostituita) QApplication::quit(); // "Esci": no other window is open
}
