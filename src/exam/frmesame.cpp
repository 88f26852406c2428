/*
 * The window of a running exam drives a cEsame. It shows a header (number, topic, answers given,
 * time left), a grid of question buttons, the question text with up to five answers, and a footer
 * of buttons. Every move goes through Mostra and every answer through Rispondi, which update the
 * cEsame, autosave it and refresh the grid cells and the status line. A 200 ms timer (Tick)
 * updates the countdown, autosaves as time passes and hands in on expiry. m_chiuso silences
 * everything after a hand-in or an abandon, and m_domanda holds back the timer's hand-in while a
 * confirmation box is open.
 */
#include "frmesame.h"

#include "bank/cargomento.h"
#include "bank/cquesiti.h"
#include "bank/modvisualfix.h"
#include "common/controlli.h"
#include "common/finestre.h"
#include "history/cregistrostoria.h"
#include "review/modrevisione.h"
#include "review/vistaquesito.h"
#include "session/ctestincorso.h"
#include "session/modsessione.h"
#include "state/modglobal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace ModControlli;
using namespace ModEsame;
using namespace ModGlobal;

namespace {
// The caption of the abandon confirmation.
const QString Attenzione = QStringLiteral("Attenzione!");
} // namespace

// After the widgets are built, the exam starts in this order: grid cells filled from answers
// already given (a resumed exam), the clock started, the history register attached so later
// answers are recorded, the saved position shown (question 1 when Posizione is below 1), then the
// timer.
frmEsame::frmEsame(std::unique_ptr<cEsame> esame, QWidget* genitore)
    : QDialog(genitore), m_esame(std::move(esame)) {
    setObjectName(QStringLiteral("frmEsame"));
    setWindowTitle(QStringLiteral("Simulazione d'esame - ") + gDescrizioneConcorso);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);

    auto* testa = new QHBoxLayout;
    lbNumero = Etichetta(this, "lbNumero");
    Evidenzia(lbNumero);
    const QFont grassetto = lbNumero->font();
    lbArgomento = Etichetta(this, "lbArgomento");
    lbRisposte = Etichetta(this, "lbRisposte");
    lbTempo = Etichetta(this, "lbTempo");
    Evidenzia(lbTempo, 1.4);
    lbTempo->setToolTip(QStringLiteral("Tempo residuo: a zero l'esame è consegnato automaticamente"));
    testa->addWidget(lbNumero);
    testa->addSpacing(12);
    testa->addWidget(lbArgomento, 1);
    testa->addWidget(lbRisposte);
    testa->addSpacing(18);
    testa->addWidget(lbTempo);
    layout->addLayout(testa);

    auto* corpo = new QSplitter(Qt::Horizontal, this);
    corpo->setObjectName(QStringLiteral("spCorpo"));
    corpo->setChildrenCollapsible(false);
    // The question grid: every question one key press away.
    auto* griglia = new QWidget;
    auto* lgriglia = new QGridLayout(griglia);
    lgriglia->setSpacing(4);
    const QFontMetrics fm(font());
    // A cell must fit a three-digit number plus a letter, as an answered cell reads "12 B", with
    // 18 pixels of padding.
    const int larghezza = fm.horizontalAdvance(QStringLiteral("000 E")) + 18;
    for (qint32 i = 1; i <= m_esame->Numero(); ++i) {
        auto* b = new QPushButton(QString::number(i), griglia);
        b->setObjectName(QStringLiteral("cmdQuesito%1").arg(i));
        b->setCheckable(true);
        b->setFixedWidth(larghezza);
        // Five cells per row: question i sits at row (i-1)/5, column (i-1)%5, so question 12 is at
        // row 2, column 1, counting from 0.
        lgriglia->addWidget(b, (i - 1) / 5, (i - 1) % 5);
        connect(b, &QPushButton::clicked, this, [this, i] { Mostra(i); });
        cmdGriglia << b;
    }
    // An empty stretching row after the last one keeps the cells packed at the top.
    lgriglia->setRowStretch(lgriglia->rowCount(), 1);
    // Answered cells coloured (the letter stays), the question on screen dark, the focus a thick frame.
    griglia->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #8c8c8c; border-radius: 3px;"
                                          " background: #f4f4f4; color: black; padding: 4px 2px; }"
                                          " QPushButton[risposta=\"true\"] { background: #b9d6f7; }"
                                          " QPushButton:checked { background: #1f5fb4; color: white; }"
                                          " QPushButton:focus { border: 3px solid %1; }")
                               .arg(QLatin1String(ColoreFuoco)));
    auto* scorriGriglia = new QScrollArea;
    scorriGriglia->setObjectName(QStringLiteral("saGriglia"));
    scorriGriglia->setWidget(griglia);
    scorriGriglia->setWidgetResizable(true);
    // Room for five cells and their four 4-pixel gaps plus 40 pixels of slack. Horizontal
    // scrolling is off, so cells are never hidden sideways.
    scorriGriglia->setMinimumWidth(5 * larghezza + 4 * 4 + 40);
    scorriGriglia->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* sinistra = new QWidget;
    auto* ls = new QVBoxLayout(sinistra);
    ls->setContentsMargins(0, 0, 0, 0);
    auto* lbGriglia = Etichetta(sinistra, "lbGriglia", QStringLiteral("Quesiti:"));
    ls->addWidget(lbGriglia);
    ls->addWidget(scorriGriglia, 1);
    corpo->addWidget(sinistra);

    auto* destra = new QSplitter(Qt::Vertical);
    destra->setObjectName(QStringLiteral("spDomanda"));
    destra->setChildrenCollapsible(false);
    txtDomanda = new QTextBrowser;
    txtDomanda->setObjectName(QStringLiteral("txtDomanda"));
    txtDomanda->setAccessibleName(QStringLiteral("Testo del quesito"));
    txtDomanda->setOpenLinks(false);
    QFont fd = txtDomanda->font();
    fd.setPointSizeF(fd.pointSizeF() * 1.15);
    txtDomanda->setFont(fd);
    destra->addWidget(txtDomanda);
    auto* risposte = new QWidget;
    auto* lr = new QVBoxLayout(risposte);
    auto* gruppo = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        picRisposta[i] = new QWidget(risposte);
        picRisposta[i]->setObjectName(QStringLiteral("picRisposta%1").arg(QChar(u'A' + i)));
        auto* riga = new QHBoxLayout(picRisposta[i]);
        riga->setContentsMargins(0, 2, 0, 2);
        rbRisposta[i] = new QRadioButton(QString(QChar(u'A' + i)), picRisposta[i]);
        rbRisposta[i]->setObjectName(QStringLiteral("rbRisposta%1").arg(QChar(u'A' + i)));
        rbRisposta[i]->setFont(grassetto);
        // Button ids 1..5 are the answer letters, so idClicked passes the same value Rispondi
        // takes.
        gruppo->addButton(rbRisposta[i], i + 1);
        lbRisposta[i] = Etichetta(picRisposta[i], "lbRisposta");
        lbRisposta[i]->setObjectName(QStringLiteral("lbRisposta%1").arg(QChar(u'A' + i)));
        lbRisposta[i]->setWordWrap(true);
        lbRisposta[i]->setFont(fd);
        // Lets a left click on the answer text pick that answer (see eventFilter), not only a
        // click on the radio button.
        lbRisposta[i]->installEventFilter(this);
        riga->addWidget(rbRisposta[i], 0, Qt::AlignTop);
        riga->addWidget(lbRisposta[i], 1);
        lr->addWidget(picRisposta[i]);
    }
    lr->addStretch();
    connect(gruppo, &QButtonGroup::idClicked, this, [this](int id) { Rispondi(id); });
    auto* scorriRisposte = new QScrollArea;
    scorriRisposte->setObjectName(QStringLiteral("saRisposte"));
    scorriRisposte->setWidget(risposte);
    scorriRisposte->setWidgetResizable(true);
    destra->addWidget(scorriRisposte);
    destra->setStretchFactor(0, 1);
    destra->setStretchFactor(1, 1);
    corpo->addWidget(destra);
    corpo->setStretchFactor(1, 1);
    layout->addWidget(corpo, 1);

    auto* piede = new QHBoxLayout;
    cmdPrecedente = Pulsante(this, "cmdPrecedente", QStringLiteral("< Precedente"), QStringLiteral("Pag Su"));
    cmdSuccessivo =
        Pulsante(this, "cmdSuccessivo", QStringLiteral("Successivo >"), QStringLiteral("Pag Giù o Invio"));
    cmdCancella =
        Pulsante(this, "cmdCancella", QStringLiteral("Cancella risposta"), QStringLiteral("Backspace"));
    cmdConsegna = Pulsante(this, "cmdConsegna", QStringLiteral("Consegna"), QStringLiteral("Ctrl+Invio"));
    for (QPushButton* b : {cmdPrecedente, cmdSuccessivo, cmdCancella})
        piede->addWidget(b);
    piede->addStretch();
    piede->addWidget(cmdConsegna);
    layout->addLayout(piede);
    lbTasti = Etichetta(
        this, "lbTasti",
        QStringLiteral("Tasti: A-E risponde, Backspace cancella la risposta, Pag Su / Pag Giù quesito "
                       "precedente / successivo, Home / Fine primo / ultimo, Ctrl+Invio consegna, Esc "
                       "interrompe l'esame."));
    lbTasti->setWordWrap(true);
    layout->addWidget(lbTasti);
    // Successivo is the default, so Enter moves to the next question. The other buttons are not
    // auto-default, so having focus does not make them take Enter.
    cmdSuccessivo->setDefault(true);
    for (QPushButton* b : {cmdPrecedente, cmdCancella, cmdConsegna})
        b->setAutoDefault(false);

    connect(cmdPrecedente, &QPushButton::clicked, this, [this] { Mostra(m_esame->Posizione() - 1); });
    connect(cmdSuccessivo, &QPushButton::clicked, this, [this] { Mostra(m_esame->Posizione() + 1); });
    connect(cmdCancella, &QPushButton::clicked, this, [this] { Rispondi(0); });
    connect(cmdConsegna, &QPushButton::clicked, this, &frmEsame::ChiediConsegna);

    // Ticking every 200 ms keeps the seconds shown within a fifth of a second of the real
    // countdown.
    timTempo = new QTimer(this);
    timTempo->setObjectName(QStringLiteral("timTempo"));
    timTempo->setInterval(200);
    connect(timTempo, &QTimer::timeout, this, &frmEsame::Tick);

    qApp->installEventFilter(this); // the exam's keys before its controls'
    for (qint32 i = 1; i <= m_esame->Numero(); ++i)
        AggiornaGriglia(i);
    m_esame->Avvia();
    m_registro = std::make_shared<cRegistroStoria>();
    m_esame->Registra(m_registro);
    Mostra(qMax(m_esame->Posizione(), 1));
    AggiornaStato();
    timTempo->start();
    FuocoEvidente(*this);
    Dimensiona(*this, 1280, 900);
}

frmEsame::~frmEsame() {
    qApp->removeEventFilter(this);
}

// The zero-delay shot lets the window appear before Tick hands in and shows its message.
void frmEsame::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A resumed exam whose time ran out is handed in at once.
    if (m_esame->Scaduto()) QTimer::singleShot(0, this, &frmEsame::Tick);
}

void frmEsame::Mostra(qint32 posizione) {
    // Positions outside 1..Numero are ignored, so Precedente on question 1 or Pag Giù on the last
    // does nothing.
    if (m_chiuso || posizione < 1 || posizione > m_esame->Numero()) return;
    const qint32 prima = m_esame->Posizione();
    // Vai marks the question seen and starts its time. The autosave follows only a real move away
    // from a shown question.
    m_esame->Vai(posizione);
    if (prima != posizione && prima >= 1) Salva(); // resumed on the question on screen
    const auto q = m_esame->Corrente();
    lbNumero->setText(QStringLiteral("Quesito %1 di %2").arg(posizione).arg(m_esame->Numero()));
    lbArgomento->setText(q->Argomento() ? q->Argomento()->Descrizione : QString());
    // The document is emptied before Domanda is given it, so nothing of the previous question
    // stays in it.
    txtDomanda->document()->clear();
    txtDomanda->setHtml(ModVistaQuesito::Domanda(*q, txtDomanda->document(), true));
    bool qualcuna = false;
    for (int i = 0; i < 5; ++i) {
        bool monospazio = false;
        // TestoRisposta sets monospazio for a preformatted answer, which then keeps plain text and
        // a fixed-width font.
        const QString t = ModVistaQuesito::TestoRisposta(*q, i + 1, &monospazio);
        // Underlined words as the question shows them; a preformatted answer keeps its spaces.
        lbRisposta[i]->setTextFormat(monospazio ? Qt::PlainText : Qt::RichText);
        lbRisposta[i]->setText(monospazio ? ModFinestre::PerEtichetta(t) : ModVisualFix::ComeHtml(t));
        QFont f = lbRisposta[i]->font();
        f.setFamily(monospazio ? QStringLiteral("Lucida Console") : txtDomanda->font().family());
        f.setStyleHint(monospazio ? QFont::Monospace : QFont::SansSerif);
        lbRisposta[i]->setFont(f);
        // Screen readers hear the letter and the plain text of the answer, as "Risposta B: ...".
        rbRisposta[i]->setAccessibleName(QStringLiteral("Risposta ") + QChar(u'A' + i) +
                                         QStringLiteral(": ") + ModFinestre::PerEtichetta(t).simplified());
        qualcuna = qualcuna || !t.isEmpty();
    }
    // A box without an answer is not shown; a damaged question without any keeps all five.
    for (int i = 0; i < 5; ++i)
        picRisposta[i]->setVisible(!qualcuna || !lbRisposta[i]->text().isEmpty());
    // The old cell loses its checked look and the new one gains it. On the first show prima is 0,
    // value(-1) gives null and that call does nothing.
    AggiornaGriglia(prima);
    AggiornaGriglia(posizione);
    AggiornaStato();
    // Scrolls the grid so the cell of the question on screen is visible, for example after Fine on
    // a long exam.
    if (QWidget* b = cmdGriglia.value(posizione - 1)) {
        if (auto* area = findChild<QScrollArea*>(QStringLiteral("saGriglia"))) area->ensureWidgetVisible(b);
    }
}

void frmEsame::Rispondi(qint32 lettera) {
    // Nothing happens after the hand-in. A letter whose box is hidden is refused, so keys D and E
    // do nothing on a three-answer question, while 0 clears whenever a question is on screen.
    if (m_chiuso || !m_esame->Corrente()) return;
    if (lettera >= 1 && picRisposta[lettera - 1]->isHidden()) return; // no answer there
    m_esame->Rispondi(lettera);
    Salva(); // a killed program loses no answer
    AggiornaGriglia(m_esame->Posizione());
    AggiornaStato();
}

void frmEsame::AggiornaGriglia(qint32 posizione) {
    QPushButton* b = cmdGriglia.value(posizione - 1);
    if (!b) return;
    // RispostaData drives the cell: 0 is blank, 1..5 is the letter Lettera shows, for example "7
    // C".
    const qint32 data = m_esame->Quesiti().Item(posizione)->RispostaData;
    b->setText(data ? QStringLiteral("%1 %2").arg(posizione).arg(cTestInCorso::Lettera(data))
                    : QString::number(posizione));
    const QString descrizione =
        data ? QStringLiteral("Quesito %1, risposta %2").arg(posizione).arg(cTestInCorso::Lettera(data))
             : QStringLiteral("Quesito %1, senza risposta").arg(posizione);
    b->setAccessibleName(descrizione);
    b->setToolTip(descrizione);
    QFont f = b->font();
    f.setBold(data != 0);
    b->setFont(f);
    // Re-polishing only when the value changes spares a restyle of the cell on every refresh.
    if (b->property("risposta").toBool() != (data != 0)) {
        b->setProperty("risposta", data != 0);
        b->style()->unpolish(b); // the style sheet reads the property again
        b->style()->polish(b);
    }
    b->setChecked(posizione == m_esame->Posizione());
}

void frmEsame::AggiornaStato() {
    const auto q = m_esame->Corrente();
    // No question on screen counts as blank, so no radio button stays checked and Cancella is
    // disabled.
    const qint32 data = q ? q->RispostaData : 0;
    for (int i = 0; i < 5; ++i) {
        // The group is exclusive: a blank answer unchecks by leaving it for a moment.
        rbRisposta[i]->group()->setExclusive(false);
        rbRisposta[i]->setChecked(data == i + 1);
        rbRisposta[i]->group()->setExclusive(true);
    }
    lbRisposte->setText(
        QStringLiteral("Risposte date: %1 di %2").arg(m_esame->Risposte()).arg(m_esame->Numero()));
    // The move buttons follow the range Mostra accepts, disabled at question 1 and at the last
    // one.
    cmdPrecedente->setEnabled(m_esame->Posizione() > 1);
    cmdSuccessivo->setEnabled(m_esame->Posizione() < m_esame->Numero());
    cmdCancella->setEnabled(data != 0);
    // The same time text Tick writes, refreshed here so it is current right after any action.
    lbTempo->setText(QStringLiteral("Tempo residuo: ") + TestoTempo(m_esame->MillisecondiResidui()));
}

// On expiry the exam is handed in with scaduto true unless a confirmation box is open.
// ChiediConsegna and reject check Scaduto themselves when their box closes, so the hand-in is only
// delayed, not lost.
void frmEsame::Tick() {
    if (m_chiuso) return;
    lbTempo->setText(QStringLiteral("Tempo residuo: ") + TestoTempo(m_esame->MillisecondiResidui()));
    if (m_esame->Scaduto()) {
        if (!m_domanda) Consegna(true);
        return;
    }
    // The time left stays close to the truth in the autosave even without answers: a kill gives back
    // at most these few seconds.
    if (m_esame->MillisecondiUsati() - m_ultimoSalvataggio >= SalvataggioTempo) Salva();
}

void frmEsame::Salva() {
    // Every autosave goes through here, so the timed save in Tick always measures from the latest
    // one.
    m_ultimoSalvataggio = m_esame->MillisecondiUsati();
    m_esame->SalvaAutomatico();
}

void frmEsame::ChiediConsegna() {
    if (m_chiuso) return;
    // The count of blank questions picks the wording: none, one, or for example "3 quesiti su 30".
    const qint32 mancanti = m_esame->Numero() - m_esame->Risposte();
    const QString testo = mancanti == 0   ? QStringLiteral("Tutti i quesiti hanno una risposta.")
                          : mancanti == 1 ? QStringLiteral("Un quesito è ancora senza risposta.")
                                          : QStringLiteral("%1 quesiti su %2 sono ancora senza risposta.")
                                                .arg(mancanti)
                                                .arg(m_esame->Numero());
    // While the box is open its own event loop keeps running the timer. The label keeps counting
    // down, but Tick does not hand in.
    m_domanda = true;
    const auto r =
        ModFinestre::MsgBox(testo + QStringLiteral("\r\n\r\nConsegnare l'esame? Dopo la consegna le risposte "
                                                   "non si possono più cambiare."),
                            QStringLiteral("Consegna"), ModFinestre::Icona::Avviso,
                            ModFinestre::Pulsanti::SiNo, ModFinestre::Risposta::No);
    m_domanda = false;
    if (m_esame->Scaduto()) // the time ran out while the user was asked
        Consegna(true);
    else if (r == ModFinestre::Risposta::Si)
        Consegna(false);
}

// m_chiuso is set first, so a second call, the timer, the keys and the buttons stop acting before
// the hand-in writes anything.
void frmEsame::Consegna(bool scaduto) {
    if (m_chiuso) return;
    m_chiuso = true;
    timTempo->stop();
    // The result is kept in m_risultato after the dialog closes.
    m_risultato = m_esame->Consegna(m_registro.get(), scaduto);
    // The time left is clamped at zero, so a hand-in after expiry shows 00:00:00 and not a
    // negative time.
    lbTempo->setText(QStringLiteral("Tempo residuo: ") +
                     TestoTempo(qMax<qint64>(m_esame->MillisecondiResidui(), 0)));
    if (scaduto)
        ModFinestre::MsgBox(QStringLiteral("Il tempo è scaduto: l'esame è stato consegnato automaticamente."),
                            QStringLiteral("Tempo scaduto"), ModFinestre::Icona::Informazione);
    // Accepted marks a handed-in exam; the abandon path below closes with reject instead.
    accept();
}

// Esc and the window's close button end up here. After a hand-in the dialog just closes. Otherwise
// it asks first, and if the time ran out while the box was open, the exam is handed in whatever
// the answer.
void frmEsame::reject() {
    if (m_chiuso) {
        QDialog::reject();
        return;
    }
    m_domanda = true;
    const auto r = ModFinestre::MsgBox(
        QStringLiteral("Interrompere l'esame senza consegnarlo?\r\n\r\nLe risposte date "
                       "non saranno valutate né registrate."),
        Attenzione, ModFinestre::Icona::Avviso, ModFinestre::Pulsanti::SiNo, ModFinestre::Risposta::No);
    m_domanda = false;
    if (m_esame->Scaduto()) {
        Consegna(true);
        return;
    }
    if (r != ModFinestre::Risposta::Si) return;
    m_chiuso = true;
    timTempo->stop();
    m_esame->Abbandona();             // not handed in: neither kept nor judged
    ModSessione::RimuoviAutomatico(); // the user chose to leave it
    QDialog::reject();
}

bool frmEsame::Tasto(int tasto, Qt::KeyboardModifiers modificatori) {
    // Only Shift, Ctrl and Alt count, so the keypad flag of the keypad Enter does not stop
    // Ctrl+Enter from working.
    const Qt::KeyboardModifiers m =
        modificatori & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if ((tasto == Qt::Key_Return || tasto == Qt::Key_Enter) && m == Qt::ControlModifier) {
        ChiediConsegna();
        return true;
    }
    // Every other exam key needs no modifier, so Shift+A or Ctrl+C go on to the focused control;
    // false hands the key back.
    if (m != Qt::NoModifier) return false;
    switch (tasto) {
    case Qt::Key_A:
    case Qt::Key_B:
    case Qt::Key_C:
    case Qt::Key_D:
    case Qt::Key_E:
        // Qt::Key_A..Key_E are consecutive codes, so A gives 1 and E gives 5.
        Rispondi(tasto - Qt::Key_A + 1);
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        Rispondi(0);
        return true;
    case Qt::Key_PageDown:
        Mostra(m_esame->Posizione() + 1);
        return true;
    case Qt::Key_PageUp:
        Mostra(m_esame->Posizione() - 1);
        return true;
    case Qt::Key_Home:
        Mostra(1);
        return true;
    case Qt::Key_End:
        Mostra(m_esame->Numero());
        return true;
    default:
        return false;
    }
}

// The filter is on the application, so every key press passes here. Only presses aimed at a widget
// of this dialog while it is the active modal window are taken, so a message box opened on top
// keeps its own keys.
bool frmEsame::eventFilter(QObject* oggetto, QEvent* evento) {
    if (!m_chiuso && evento->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(oggetto);
        if (w && w->window() == this && QApplication::activeModalWidget() == this) {
            const auto* k = static_cast<QKeyEvent*>(evento);
            if (Tasto(k->key(), k->modifiers())) return true;
        }
    }
    if (!m_chiuso && evento->type() == QEvent::MouseButtonRelease) {
        // A left-button release on an answer label answers with that letter and is consumed, so
        // the label does nothing else with the click.
        const auto* m = static_cast<QMouseEvent*>(evento);
        for (int i = 0; i < 5; ++i)
            if (oggetto == lbRisposta[i] && m->button() == Qt::LeftButton) {
                Rispondi(i + 1);
                return true;
            }
    }
    return QDialog::eventFilter(oggetto, evento);
}
