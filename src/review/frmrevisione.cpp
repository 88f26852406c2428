/*
 * Shows the tests taken with the current question bank and lets the user review one of them or
 * start a new test from its mistakes. frmStorico reads the history file derived from gNomeFile and
 * lists one row per test; each row keeps its index into m_test, which Scelto turns into a test id.
 * Rivedi opens frmRevisione for that id. frmRevisione reloads the history and the bank, builds the
 * cVoce list with Voci, and redraws the question list and the HTML detail from it whenever the
 * filter or the selection changes. When either dialog's repeat button is used, m_ripeti holds the
 * chosen test id and the dialog is accepted.
 */
#include "frmrevisione.h"

#include "bank/cdocumento.h"
#include "common/cartella.h"
#include "common/controlli.h"
#include "common/finestre.h"
#include "common/testo.h"
#include "print/modstampa.h"
#include "review/vistaquesito.h"
#include "session/ctestincorso.h"
#include "state/modglobal.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ModControlli;
using namespace ModGlobal;
using namespace ModRevisione;

namespace {
const QString Attenzione = QStringLiteral("Attenzione!");

// Always uses the Italian locale, whatever the system locale: day/month/year, then the word
// 'alle', then the 24-hour time.
QString quando(const QDateTime& t) {
    return QLocale(QLocale::Italian, QLocale::Italy).toString(t, QStringLiteral("dd/MM/yyyy 'alle' HH:mm"));
}

QString lettera(qint32 l) {
    // Only 1 to 5 are passed to Lettera; 0 (no answer) and any other value print "nessuna", so the
    // list and the detail never ask for a letter outside the range.
    return l >= 1 && l <= 5 ? cTestInCorso::Lettera(l) : QStringLiteral("nessuna");
}

// `larga`: the column that takes the room left (the topic's).
QTreeWidget* elenco(QWidget* genitore, const char* nome, const QString& accessibile,
                    const QStringList& colonne, int larga) {
    auto* l = new QTreeWidget(genitore);
    l->setObjectName(QLatin1String(nome));
    l->setAccessibleName(accessibile);
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setAllColumnsShowFocus(true);
    l->setHeaderLabels(colonne);
    // With last-section stretching off, all the spare width goes to column larga alone, for
    // example column 2 (Argomento) in the history list and column 1 in the question list.
    l->header()->setStretchLastSection(false);
    l->header()->setSectionResizeMode(larga, QHeaderView::Stretch);
    return l;
}

// Builds the two-line plain-text header of the review: the test type, start time, state and topic,
// then the counts and the score when there is one.
QString riepilogo(const cStoria::cTest& t, const QList<cVoce>& voci) {
    QString r = TipoTest(t) + QStringLiteral(" del ") + quando(t.inizio);
    // A test with no valid end time is either still running or was broken off.
    if (!t.fine.isValid()) r += t.inCorso ? QStringLiteral(" (in corso)") : QStringLiteral(" (interrotto)");
    if (!t.descrizioneArgomento.isEmpty()) r += QStringLiteral(" - ") + t.descrizioneArgomento;
    // Correct answers are not stored; they are derived. For example, 30 items counted with the
    // Tutti filter, 4 wrong and 2 unanswered give 24 correct.
    r += QStringLiteral("\n%1 quesiti - esatte: %2, errate: %3, senza risposta: %4")
             .arg(voci.size())
             .arg(Conta(voci, Filtro::Tutti) - Conta(voci, Filtro::Errati) - Conta(voci, Filtro::NonDati))
             .arg(Conta(voci, Filtro::Errati))
             .arg(Conta(voci, Filtro::NonDati));
    // The score part appears only when the test has a score; a missing superato value reads as
    // "non superato".
    if (t.punteggio)
        r += QStringLiteral(" - punteggio %1: %2")
                 .arg(TestoPunti(*t.punteggio), t.superato.value_or(false) ? QStringLiteral("superato")
                                                                           : QStringLiteral("non superato"));
    return r;
}
} // namespace

// Widgets are built before the history is read, so the dialog is complete even when the read fails
// or finds no tests. In the empty case the constructor returns after the message with m_test
// empty, and Vuoto reports that.
frmStorico::frmStorico(QWidget* genitore) : QDialog(genitore) {
    setObjectName(QStringLiteral("frmStorico"));
    setWindowTitle(QStringLiteral("Test svolti"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    lbTest = new QLabel(QStringLiteral("&Test svolti con questa banca dati, dal più recente:"), this);
    lbTest->setObjectName(QStringLiteral("lbTest"));
    layout->addWidget(lbTest);
    lvTest = elenco(this, "lvTest", QStringLiteral("Test svolti"),
                    {QStringLiteral("Data"), QStringLiteral("Tipo"), QStringLiteral("Argomento"),
                     QStringLiteral("Quesiti"), QStringLiteral("Esatte"), QStringLiteral("Errate"),
                     QStringLiteral("Senza risposta"), QStringLiteral("Esito")},
                    2);
    // Makes the label's Alt+T mnemonic move the focus to the list.
    lbTest->setBuddy(lvTest);
    layout->addWidget(lvTest, 1);
    auto* pulsanti = new QHBoxLayout;
    cmdRivedi = Pulsante(this, "cmdRivedi", QStringLiteral("&Rivedi"));
    cmdRivedi->setToolTip(QStringLiteral("Apre la revisione del test scelto (Invio)"));
    cmdRipeti = Pulsante(this, "cmdRipeti", QStringLiteral("Ripeti gli &errori"));
    cmdRipeti->setToolTip(
        QStringLiteral("Un nuovo test con le risposte errate e i quesiti senza risposta del test "
                       "scelto (Alt+E)"));
    cmdChiudi = Pulsante(this, "cmdChiudi", QStringLiteral("Chiudi"));
    cmdChiudi->setToolTip(QStringLiteral("Esc"));
    pulsanti->addStretch();
    for (QPushButton* b : {cmdRivedi, cmdRipeti, cmdChiudi})
        pulsanti->addWidget(b);
    layout->addLayout(pulsanti);
    // As the default button, Rivedi is pressed by Enter.
    cmdRivedi->setDefault(true);

    cStoria storia(cStoria::PercorsoPer(gNomeFile));
    if (!storia.Aperta()) {
        ModFinestre::MsgBox(QStringLiteral("Lo storico dei test non può essere letto (") + storia.Errore() +
                                QStringLiteral(")."),
                            Attenzione, ModFinestre::Icona::Avviso);
        return;
    }
    m_test = storia.Test();
    if (m_test.isEmpty()) {
        ModFinestre::MsgBox(
            QStringLiteral("Non ci sono ancora test svolti con questa banca dati: i test conclusi o "
                           "interrotti da ora in poi saranno elencati qui."),
            QStringLiteral("Test svolti"), ModFinestre::Icona::Informazione);
        return;
    }
    // Column 0's UserRole holds the index into m_test. Scelto and Aggiorna read this index back
    // instead of relying on the row's position.
    for (qsizetype i = 0; i < m_test.size(); ++i) {
        const cStoria::cTest& t = m_test[i];
        // The state text is replaced by the score when one exists, for example "non superato, "
        // followed by the points and " punti".
        QString esito = t.fine.isValid() ? QStringLiteral("concluso")
                        : t.inCorso      ? QStringLiteral("in corso")
                                         : QStringLiteral("interrotto");
        if (t.punteggio)
            esito = (t.superato.value_or(false) ? QStringLiteral("superato, ")
                                                : QStringLiteral("non superato, ")) +
                    TestoPunti(*t.punteggio) + QStringLiteral(" punti");
        auto* riga = new QTreeWidgetItem(
            lvTest, QStringList{QLocale(QLocale::Italian, QLocale::Italy)
                                    .toString(t.inizio, QStringLiteral("dd/MM/yyyy HH:mm")),
                                TipoTest(t), t.descrizioneArgomento, QString::number(t.quesiti),
                                QString::number(t.esatte), QString::number(t.errate),
                                QString::number(t.nonDate), esito});
        riga->setData(0, Qt::UserRole, qint64(i));
        // Columns 3 to 6 hold the counts, so they are right-aligned.
        for (int c = 3; c <= 6; ++c)
            riga->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int c = 0; c < lvTest->columnCount(); ++c)
        lvTest->resizeColumnToContents(c);
    // The first row is the most recent test, as the label says.
    lvTest->setCurrentItem(lvTest->topLevelItem(0));
    lvTest->setFocus();

    connect(lvTest, &QTreeWidget::currentItemChanged, this, &frmStorico::Aggiorna);
    // Enter presses "Rivedi", the default button; a double click does the same.
    connect(lvTest, &QTreeWidget::itemDoubleClicked, this, &frmStorico::Rivedi);
    connect(cmdRivedi, &QPushButton::clicked, this, &frmStorico::Rivedi);
    // Does nothing when no valid test is chosen; otherwise it stores the test id so it can be read
    // once the dialog is accepted.
    connect(cmdRipeti, &QPushButton::clicked, this, [this] {
        if (Scelto() <= 0) return;
        m_ripeti = Scelto();
        accept();
    });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // The first row was selected before currentItemChanged was connected, so this call sets the
    // button states for that initial selection.
    Aggiorna();
    FuocoEvidente(*this);
    Dimensiona(*this, 900, 520);
}

// True when the history holds no tests.
bool frmStorico::Vuoto() const {
    return m_test.isEmpty();
}

// Returns the chosen test's id, or 0 when no row is current or its stored index is out of range.
// Callers treat any value of 0 or less as "nothing chosen".
qint64 frmStorico::Scelto() const {
    const QTreeWidgetItem* riga = lvTest->currentItem();
    const qint64 i = riga ? riga->data(0, Qt::UserRole).toLongLong() : -1;
    return i >= 0 && i < m_test.size() ? m_test[i].id : 0;
}

void frmStorico::Aggiorna() {
    const QTreeWidgetItem* riga = lvTest->currentItem();
    const qint64 i = riga ? riga->data(0, Qt::UserRole).toLongLong() : -1;
    const bool scelto = i >= 0 && i < m_test.size();
    cmdRivedi->setEnabled(scelto);
    // The && stops m_test[i] from being read with an invalid index. Repeating is offered only when
    // the test had mistakes: a test with 0 wrong and 0 unanswered leaves the button disabled.
    cmdRipeti->setEnabled(scelto && m_test[i].errate + m_test[i].nonDate > 0);
}

void frmStorico::Rivedi() {
    const qint64 id = Scelto();
    if (id <= 0) return;
    // frmRevisione shows its own message when it cannot load the test, so a failed load simply
    // returns here.
    frmRevisione revisione(id, this);
    if (!revisione.Trovato()) return;
    ModFinestre::EseguiDialogo(revisione);
    // A repeat requested inside the review closes the history too, carrying that test's id.
    if (revisione.Ripeti()) {
        m_ripeti = revisione.Ripeti();
        accept();
    }
}

// Builds the whole interface first, then loads the test. If the history cannot be read or no
// longer holds idTest, it shows a message and returns before m_trovato is set. Rivedi checks this
// through Trovato.
frmRevisione::frmRevisione(qint64 idTest, QWidget* genitore) : QDialog(genitore), m_idTest(idTest) {
    setObjectName(QStringLiteral("frmRevisione"));
    setWindowTitle(QStringLiteral("Revisione del test"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    lbTest = new QLabel(this);
    lbTest->setObjectName(QStringLiteral("lbTest"));
    lbTest->setTextFormat(Qt::PlainText);
    lbTest->setWordWrap(true);
    layout->addWidget(lbTest);

    auto* filtri = new QHBoxLayout;
    auto* lbFiltro = new QLabel(QStringLiteral("Mostra:"), this);
    lbFiltro->setObjectName(QStringLiteral("lbFiltro"));
    filtri->addWidget(lbFiltro);
    auto* gruppo = new QButtonGroup(this);
    // Each entry pairs a member pointer with its object name, so one loop creates and groups the
    // three filter buttons. Their labels are set later, once the counts are known.
    const struct {
        QRadioButton** r;
        const char* nome;
    } radio[] = {{&rbTutti, "rbTutti"}, {&rbErrati, "rbErrati"}, {&rbNonDati, "rbNonDati"}};
    for (const auto& r : radio) {
        *r.r = new QRadioButton(this);
        (*r.r)->setObjectName(QLatin1String(r.nome));
        gruppo->addButton(*r.r);
        filtri->addWidget(*r.r);
    }
    // Checked before buttonToggled is connected, so Riempi cannot run before m_voci is loaded.
    rbTutti->setChecked(true);
    filtri->addStretch();
    layout->addLayout(filtri);

    auto* divisore = new QSplitter(Qt::Vertical, this);
    divisore->setObjectName(QStringLiteral("spDivisore"));
    // Neither pane can be dragged down to nothing.
    divisore->setChildrenCollapsible(false);
    lvQuesiti =
        elenco(divisore, "lvQuesiti", QStringLiteral("Quesiti del test"),
               {QStringLiteral("N."), QStringLiteral("Argomento"), QStringLiteral("Risposta data"),
                QStringLiteral("Risposta corretta"), QStringLiteral("Esito"), QStringLiteral("Secondi")},
               1);
    txtDettaglio = new QTextBrowser(divisore);
    txtDettaglio->setObjectName(QStringLiteral("txtDettaglio"));
    txtDettaglio->setAccessibleName(QStringLiteral("Dettaglio del quesito"));
    txtDettaglio->setOpenLinks(false);
    divisore->addWidget(lvQuesiti);
    divisore->addWidget(txtDettaglio);
    // Extra height is shared 2:3 between the question list and the detail.
    divisore->setStretchFactor(0, 2);
    divisore->setStretchFactor(1, 3);
    layout->addWidget(divisore, 1);

    auto* pulsanti = new QHBoxLayout;
    cmdRipeti = Pulsante(this, "cmdRipeti", QStringLiteral("&Ripeti gli errori"));
    cmdChiudi = Pulsante(this, "cmdChiudi", QStringLiteral("Chiudi"));
    cmdChiudi->setToolTip(QStringLiteral("Esc"));
    // None of the buttons becomes the default through autoDefault, so Enter pressed in the list
    // does not trigger them.
    cmdChiudi->setAutoDefault(false);
    cmdRipeti->setAutoDefault(false);
    // The review on paper or in a PDF, with the answers given and the explanations.
    auto* cmdStampa = Pulsante(this, "cmdStampa", QStringLiteral("&Stampa..."));
    cmdStampa->setAutoDefault(false);
    // Printing takes only the test id; it does not use this dialog's loaded items.
    connect(cmdStampa, &QPushButton::clicked, this, [this] { ModStampa::StampaRevisione(this, m_idTest); });
    pulsanti->addWidget(cmdStampa);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdRipeti);
    pulsanti->addWidget(cmdChiudi);
    layout->addLayout(pulsanti);

    cStoria storia(cStoria::PercorsoPer(gNomeFile));
    // TestConId is tried only on a history that opened. The message then tells a test that has
    // since disappeared apart from a history that cannot be read.
    const auto test = storia.Aperta() ? storia.TestConId(idTest) : std::nullopt;
    if (!test) {
        ModFinestre::MsgBox(storia.Aperta() ? QStringLiteral("Il test scelto non è più nello storico.")
                                            : QStringLiteral("Lo storico dei test non può essere letto (") +
                                                  storia.Errore() + QStringLiteral(")."),
                            Attenzione, ModFinestre::Icona::Avviso);
        return;
    }
    m_trovato = true;
    // The bank is loaded from its file and kept for the dialog's lifetime. Voci matches each
    // recorded item against it.
    m_banca = std::make_shared<cDocumento>();
    m_banca->LoadFromText(PercorsoProgramma(gNomeFile));
    m_voci = Voci(storia, idTest, m_banca.get());
    lbTest->setText(riepilogo(*test, m_voci));
    rbTutti->setText(QStringLiteral("&Tutti (%1)").arg(m_voci.size()));
    rbErrati->setText(QStringLiteral("&Errati (%1)").arg(Conta(m_voci, Filtro::Errati)));
    rbNonDati->setText(QStringLiteral("&Non risposti (%1)").arg(Conta(m_voci, Filtro::NonDati)));
    for (QRadioButton* r : {rbTutti, rbErrati, rbNonDati})
        r->setAccessibleName(r->text().remove(u'&'));
    // The number of items to repeat sets the button's label, its enabled state and its tooltip.
    const qint32 daRipetere = qint32(DaRipetere(m_voci).size());
    cmdRipeti->setText(QStringLiteral("&Ripeti gli errori (%1)").arg(daRipetere));
    cmdRipeti->setAccessibleName(cmdRipeti->text().remove(u'&'));
    cmdRipeti->setEnabled(daRipetere > 0);
    cmdRipeti->setToolTip(daRipetere > 0
                              ? QStringLiteral("Un nuovo test con le risposte errate e i quesiti senza "
                                               "risposta di questo test (Alt+R)")
                              : QStringLiteral("In questo test non ci sono errori da ripetere"));

    // buttonToggled fires for the button turned off as well as the one turned on. Acting only on
    // acceso refills the list once per change.
    connect(gruppo, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool acceso) {
        if (acceso) Riempi();
    });
    connect(lvQuesiti, &QTreeWidget::currentItemChanged, this, &frmRevisione::MostraDettaglio);
    connect(cmdRipeti, &QPushButton::clicked, this, [this] {
        m_ripeti = m_idTest;
        accept();
    });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // Filled after currentItemChanged is connected, so selecting the first row already shows its
    // detail.
    Riempi();
    for (int c = 0; c < lvQuesiti->columnCount(); ++c)
        lvQuesiti->resizeColumnToContents(c);
    lvQuesiti->setFocus();
    FuocoEvidente(*this);
    Dimensiona(*this, 980, 700);
}

// Rebuilds the list for the checked filter. Each row's UserRole keeps its index into m_voci,
// because filtered rows no longer match positions in that list.
void frmRevisione::Riempi() {
    const Filtro filtro = rbErrati->isChecked()    ? Filtro::Errati
                          : rbNonDati->isChecked() ? Filtro::NonDati
                                                   : Filtro::Tutti;
    lvQuesiti->clear();
    for (qsizetype i = 0; i < m_voci.size(); ++i) {
        const cVoce& v = m_voci[i];
        if (!Passa(v, filtro)) continue;
        auto* riga = new QTreeWidgetItem(
            lvQuesiti, QStringList{QString::number(v.posizione), v.descrizioneArgomento, lettera(v.data),
                                   lettera(v.corretta), v.esito, TestoSecondi(v.millisecondi)});
        riga->setData(0, Qt::UserRole, qint64(i));
        riga->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        riga->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        for (int c : {2, 3})
            riga->setTextAlignment(c, Qt::AlignCenter);
    }
    // MostraDettaglio leaves the text untouched when no row is current, so the empty case writes
    // its own message.
    lvQuesiti->setCurrentItem(lvQuesiti->topLevelItem(0));
    if (lvQuesiti->topLevelItemCount() == 0)
        txtDettaglio->setPlainText(filtro == Filtro::Errati
                                       ? QStringLiteral("Nessuna risposta errata in questo test.")
                                       : QStringLiteral("Nessun quesito senza risposta in questo test."));
}

void frmRevisione::MostraDettaglio() {
    const QTreeWidgetItem* riga = lvQuesiti->currentItem();
    const qint64 i = riga ? riga->data(0, Qt::UserRole).toLongLong() : -1;
    // A null row or an out-of-range index leaves the detail as it was.
    if (i < 0 || i >= m_voci.size()) return;
    txtDettaglio->setHtml(Dettaglio(m_voci[i]));
}

// Builds the detail HTML in this order: a heading, the result with the time when millisecondi is
// not negative, the question, a table of the answers marked with the given and correct ones,
// notes, and the explanation.
QString frmRevisione::Dettaglio(const cVoce& v) const {
    using ModVistaQuesito::Testo;
    QString h =
        QStringLiteral("<h3>Quesito n. %1 - %2</h3>").arg(v.posizione).arg(Testo(v.descrizioneArgomento));
    QString esito = QStringLiteral("<p>Esito: <b>%1</b>").arg(v.esito);
    if (v.millisecondi >= 0) esito += QStringLiteral(" - tempo: ") + TestoDurata(v.millisecondi);
    h += esito + QStringLiteral("</p>");
    // When the question is gone from the bank, only its recorded code and letters can be shown.
    if (!v.quesito) {
        return h + QStringLiteral(
                       "<p><i>Il quesito non è più nella banca dati: se ne conoscono solo i dati registrati "
                       "(codice %1, risposta data: %2, risposta corretta: %3).</i></p>")
                       .arg(v.codice)
                       .arg(lettera(v.data), lettera(v.corretta));
    }
    const cQuesito& q = *v.quesito;
    // perCodice set means the bank's current text is shown, with a note that the question changed
    // after the test.
    if (v.perCodice)
        h += QStringLiteral(
            "<p><i>Il quesito è stato modificato nella banca dati dopo il test: è mostrato il testo "
            "attuale.</i></p>");
    h += ModVistaQuesito::Domanda(q, txtDettaglio->document(), false);

    // In the order of the test when it is known; otherwise in the order of the bank.
    const bool ordineTest = !v.lettere.isEmpty();
    // When the test order is unknown, the given answer can still be placed only if it was correct:
    // it is then the bank's correct answer. For example, a correct C in the test with A correct in
    // the bank marks A. A wrong answer stays unplaced (0).
    const qint32 corretta = ordineTest ? v.corretta : q.RispostaCorretta;
    qint32 data = 0;
    if (ordineTest)
        data = v.data;
    else if (v.data != 0 && v.data == v.corretta)
        data = q.RispostaCorretta;
    h += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\">");
    for (qint32 l = 1; l <= 5; ++l) {
        // In test order, v.lettere maps the shown letter l to the bank's answer number.
        const qint32 propria = ordineTest ? v.lettere[l] : l;
        bool monospazio = false;
        const QString testo = ModVistaQuesito::TestoRisposta(q, propria, &monospazio);
        // Empty answers are skipped unless they are marked as correct or as given.
        if (testo.isEmpty() && l != corretta && l != data) continue;
        QStringList segni;
        if (l == data) segni << QStringLiteral("la tua risposta");
        if (l == corretta) segni << QStringLiteral("risposta corretta");
        // Monospaced answers are escaped and kept verbatim inside pre; all others go through
        // Testo.
        QString corpo = monospazio
                            ? QStringLiteral("<pre>") + testo.toHtmlEscaped() + QStringLiteral("</pre>")
                            : Testo(testo);
        if (l == corretta) corpo = QStringLiteral("<b>") + corpo + QStringLiteral("</b>");
        h += QStringLiteral("<tr><td valign=\"top\"><b>%1)</b></td><td>%2%3</td></tr>")
                 .arg(cTestInCorso::Lettera(l), corpo,
                      segni.isEmpty() ? QString()
                                      : QStringLiteral(" <b>(") + segni.join(QStringLiteral(", ")) +
                                            QStringLiteral(")</b>"));
    }
    h += QStringLiteral("</table>");
    if (v.data == 0)
        h += QStringLiteral("<p>Nessuna risposta data.</p>");
    else if (!ordineTest && data == 0)
        h += QStringLiteral(
                 "<p><i>La tua risposta era la %1 nell'ordine del test, che non è più ricostruibile: le "
                 "risposte sono mostrate nell'ordine della banca dati.</i></p>")
                 .arg(lettera(v.data));
    return h + ModVistaQuesito::Spiegazione(q);
}
