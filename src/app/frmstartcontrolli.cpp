/*
 * Builds every control of the start screen, colours it and wires its signals. The small helpers in
 * the anonymous namespace make a font, a coloured label or a named widget. Each passes its
 * coordinates through Px, so positions and sizes are written in the same units as the window's
 * size. CreaControlli assigns the member widget pointers and the restart timer, so it has to run
 * before any method that uses them, such as AggiornaRipasso reading lstArgomenti or filling
 * lbRipasso.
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
#include "exam/frmdataesame.h"
#include "exam/modesame.h"
#include "history/cregistrostoria.h"
#include "memory/ripasso.h"
#include "print/modstampa.h"
#include "progress/modprogressi.h"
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
#include <QFontMetrics>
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
// The window's background, applied by ColoraSfondo in CreaControlli; labels and check boxes on it
// get white text.
constexpr Colore Sfondo = RGB(0, 64, 64);

// Asks for Arial with a SansSerif style hint, so a system without Arial falls back to some
// sans-serif family; fractional sizes such as 7.5 or 8.5 are kept by setPointSizeF.
QFont carattere(double punti, bool grassetto, bool corsivo = false) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    f.setItalic(corsivo);
    return f;
}

// Colours the label through its palette's WindowText. adjustSize fits it to the text given here,
// so code that later changes the text must call adjustSize again, as AggiornaRipasso does.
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

// Creates a widget of type W, gives it an object name and places it in Px units; the caller
// assigns it to a member or adjusts it further.
template <typename W> W* controllo(QWidget* genitore, const char* nome, int x, int y, int w, int h) {
    auto* c = new W(genitore);
    c->setObjectName(QLatin1String(nome));
    c->setGeometry(Px(x), Px(y), Px(w), Px(h));
    return c;
}

} // namespace

void frmStart::ColoraSfondo(QWidget* w, Colore c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ModFinestre::ColoreQt(c));
    p.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(p);
    w->setBackgroundRole(QPalette::Window); // a check box would fill with the button colour
    w->setAutoFillBackground(true);
}

void frmStart::CreaControlli() {
    // Title bar and close button only, with the fixed-size hint: the window offers no maximise or
    // resize.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // A strip below the specified window for the exam date and what it brings.
    setFixedSize(Px(10890), Px(6825 + 600));
    ColoraSfondo(this, Sfondo);
    const QColor bianco(Qt::white), giallo(255, 255, 160), chiaro(192, 224, 224);

    etichetta(this, QStringLiteral("tormiquestquiz"), carattere(24, true), bianco, 240, 90);
    etichetta(this, QStringLiteral("il software per la preparazione"), carattere(10, false, true), chiaro,
              270, 690);
    etichetta(this, QStringLiteral("ai concorsi pubblici"), carattere(10, false, true), chiaro, 270, 930);
    // A QFrame draws its line in the palette's WindowText colour, so setting yellow there gives
    // the box a yellow border.
    auto* riquadro = new QFrame(this);
    riquadro->setFrameShape(QFrame::Box);
    riquadro->setLineWidth(2);
    riquadro->setGeometry(Px(5520), Px(150), Px(5130), Px(540));
    QPalette pr = riquadro->palette();
    pr.setColor(QPalette::WindowText, giallo);
    riquadro->setPalette(pr);
    auto* comune = etichetta(riquadro, QStringLiteral("Comune di Zuziza"), carattere(16, true), giallo, 0, 0);
    // Coordinates here are relative to the box and already in pixels (riquadro->width() is
    // pixels). The label covers the whole box, so AlignCenter centres the name inside it and
    // replaces the adjustSize from etichetta.
    comune->setGeometry(0, 0, riquadro->width(), riquadro->height());
    comune->setAlignment(Qt::AlignCenter);
    auto* sottotitolo = etichetta(this, QStringLiteral("Corsi-concorsi per 534 posti"), carattere(11, true),
                                  bianco, 5520, 750);
    // Widened to the box's width, as the name above is, so both texts are centred on the same
    // column.
    sottotitolo->setGeometry(Px(5520), Px(750), Px(5130), Px(300));
    sottotitolo->setAlignment(Qt::AlignCenter);
    comune->setObjectName(QStringLiteral("lbComune"));
    sottotitolo->setObjectName(QStringLiteral("lbSottotitolo"));
    // Null entries are skipped; if several competitions matched, the last one's texts would
    // remain.
    for (const auto& c : gConcorsi)
        if (c && c->Proprio && c->NomeFile == gNomeFileConcorso) {
            // Another competition than this edition's: its own name in the box, smaller when long.
            QFont f = comune->font();
            // The width the name may take: the box minus a margin of Px(120).
            const int spazio = comune->width() - Px(120);
            // Shrinks by half a point at a time, never below 10 pt. A 16 pt name that still does
            // not fit after 12 steps is cut with an ellipsis, and the tooltip shows it whole.
            while (f.pointSizeF() > 10 && QFontMetrics(f).horizontalAdvance(c->Descrizione) > spazio)
                f.setPointSizeF(f.pointSizeF() - 0.5);
            comune->setFont(f);
            comune->setText(QFontMetrics(f).elidedText(c->Descrizione, Qt::ElideRight, spazio));
            comune->setToolTip(c->Descrizione);
            sottotitolo->setText(QStringLiteral("Banca importata - codice ") + c->Codice);
        }
    etichetta(this, QStringLiteral(" v3.53 "), carattere(8, false), chiaro, 4440, 330);

    lbArgomenti =
        etichetta(this, QStringLiteral("Selezionare l'argomento:"), carattere(9, true), bianco, 240, 1350);
    lbArgomenti->setObjectName(QStringLiteral("lbArgomenti"));
    lstArgomenti = controllo<QListWidget>(this, "lstArgomenti", 240, 1620, 5040, 3840);
    lbArgomenti->setBuddy(lstArgomenti);
    lstArgomenti->setAccessibleName(QStringLiteral("Selezionare l'argomento:"));

    // x is the right column's left edge; xc is where the shorter fields of that column start.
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
    // At most five digits, so the starting question number can go up to 99999.
    txtNumeroIniziale->setMaxLength(5);
    txtNumeroIniziale->setText(QStringLiteral("1"));
    lbHdrNumeroIniziale->setBuddy(txtNumeroIniziale);
    auto* lbNumero =
        etichetta(this, QStringLiteral("Numero di quesiti: "), carattere(9, true), bianco, x, 2595);
    cbNumero = controllo<QComboBox>(this, "cbNumero", xc, 2550, 1500, 345);
    lbNumero->setBuddy(cbNumero);
    auto* lbTempo = etichetta(this, QStringLiteral("Tempo massimo:"), carattere(9, true), bianco, x, 3075);
    // The check box has no text of its own. The "Tempo massimo:" label (as buddy) and the
    // accessible name describe it.
    ckAbilitaTempo = controllo<QCheckBox>(this, "ckAbilitaTempo", 7320, 3030, 345, 345);
    ckAbilitaTempo->setAccessibleName(QStringLiteral("Tempo massimo:"));
    lbTempo->setBuddy(ckAbilitaTempo);
    // Holds the hours and minutes fields and their captions, so one visibility switch (connected
    // below to ckAbilitaTempo) shows or hides all of them. Its children are placed relative to it.
    picBack = controllo<QWidget>(this, "picBack", xc, 2970, 2490, 630);
    txtOre = controllo<QLineEdit>(picBack, "txtOre", 0, 30, 720, 345);
    txtOre->setAlignment(Qt::AlignRight);
    txtOre->setAccessibleName(QStringLiteral("Ore"));
    etichetta(picBack, QStringLiteral(":"), carattere(11, true), bianco, 780, 30);
    txtMin = controllo<QLineEdit>(picBack, "txtMin", 900, 30, 720, 345);
    txtMin->setAlignment(Qt::AlignRight);
    txtMin->setAccessibleName(QStringLiteral("Minuti"));
    // Defaults to 50 minutes; the hours field starts empty.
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
    // Each entry writes its new button into the member through the stored pointer-to-pointer. All
    // four sit on one row at y 6420, each 2625 units right of the previous one.
    for (const auto& a : altri) {
        *a.pulsante = controllo<QPushButton>(this, a.nome, a.x, 6420, 2535, 315);
        (*a.pulsante)->setText(QString::fromUtf8(a.testo));
        ModFinestre::AdattaTesto(*a.pulsante);
    }
    cmdRivediUltimo = controllo<QPushButton>(this, "cmdRivediUltimo", x, 5250, 5130, 345);
    cmdRivediUltimo->setText(QStringLiteral("Rivedi il test appena concluso"));
    // Hidden from the start. Its click handler still checks s_ultimoTest > 0, so a click with no
    // finished test does nothing.
    cmdRivediUltimo->hide();
    QWidget::setTabOrder(cbTema, cmdRivediUltimo); // Tab goes down the screen: it sits above "Carica"
    lbRipasso = etichetta(this, QStringLiteral("Da ripassare oggi: 0"), carattere(9, true), bianco, x, 4410);
    lbRipasso->setObjectName(QStringLiteral("lbRipasso"));
    cmdDataEsame = controllo<QPushButton>(this, "cmdDataEsame", 240, 6840, 2535, 315);
    cmdDataEsame->setText(QStringLiteral("Data dell'esame..."));
    ModFinestre::AdattaTesto(cmdDataEsame);
    // Starts empty and hidden. AggiornaRipasso sets its text, resizes it, and shows it only when
    // the text is not empty; the same goes for lbPrevisione.
    lbPiano = etichetta(this, QString(), carattere(9, true), bianco, 2865, 6810);
    lbPiano->setObjectName(QStringLiteral("lbPiano"));
    lbPrevisione = etichetta(this, QString(), carattere(8.5, false), giallo, 2865, 7080);
    lbPrevisione->setObjectName(QStringLiteral("lbPrevisione"));
    lbPiano->hide(); // until an exam date gives them something to say
    lbPrevisione->hide();

    // Created stopped. When it fires, it stops itself, so it acts once per start.
    timRestarter = new QTimer(this);
    timRestarter->setObjectName(QStringLiteral("timRestarter"));
    timRestarter->setInterval(10);

    connect(cmdInizia, &QPushButton::clicked, this, &frmStart::IniziaTest);
    connect(cmdCarica, &QPushButton::clicked, this, &frmStart::CaricaSessione);
    connect(cmdStatistiche, &QPushButton::clicked, this, &frmStart::Statistiche);
    // Ending the program goes through close(), so closeEvent sees this exit like the title bar's
    // close button.
    connect(cmdEsci, &QPushButton::clicked, this, &QWidget::close);
    // Dopo starts a retry of the mistakes only when the history review returns a test id.
    connect(cmdRivedi, &QPushButton::clicked, this, [this] { Dopo(ModRevisione::Storico(this)); });
    connect(cmdRivediUltimo, &QPushButton::clicked, this, [this] {
        if (s_ultimoTest > 0) Dopo(ModRevisione::Rivedi(this, s_ultimoTest));
    });
    connect(cmdEsame, &QPushButton::clicked, this, [this] {
        LeggiArgomento();
        gRecordErrors = ckRecordBad->isChecked(); // the exam records its answers as a test would
        const std::optional<qint64> ripeti = ModEsame::Simulazione(this);
        AggiornaEsame(); // the date may have been set in the profile, and an exam adds to memory
        Dopo(ripeti);
    });
    connect(cmdProgressi, &QPushButton::clicked, this, &frmStart::Progressi);
    connect(cmdStampa, &QPushButton::clicked, this, &frmStart::Stampa);
    connect(cmdDataEsame, &QPushButton::clicked, this, [this] {
        if (ModEsame::ScegliData(this)) AggiornaEsame();
    });
    // Every change of topic recounts the reviews due on a worker thread. The row number the signal
    // carries is dropped, since AggiornaRipasso reads the current row itself.
    connect(lstArgomenti, &QListWidget::currentRowChanged, this, &frmStart::AggiornaRipasso);
    // activated fires only on a user's choice, not on setCurrentIndex. Code that changes the
    // order, as Progressi does, calls AggiornaControlli itself.
    connect(cbOrdine, &QComboBox::activated, this, &frmStart::AggiornaControlli);
    connect(lstArgomenti, &QListWidget::itemClicked, this, &frmStart::AggiornaControlli);
    // toggled also fires when code calls setChecked with a different state, so restored settings
    // update the fields; a state that does not change emits nothing.
    connect(ckAbilitaTempo, &QCheckBox::toggled, picBack, &QWidget::setVisible);
    // Sostituisci runs first, closing this window as replaced so the program goes on; a fresh
    // start screen is then shown in its place.
    connect(timRestarter, &QTimer::timeout, this, [this] {
        timRestarter->stop();
        Sostituisci();
        Mostra();
    });
}
