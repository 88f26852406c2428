/*
 * A dialog that edits an exam profile: one quota spin box per topic, the total, the minutes, the
 * points for right, wrong and unanswered answers, the pass mark and the shuffle flag. Editing the
 * total hands new quotas out through Quote, and editing a quota re-sums the total. Both paths end
 * in QuotaCambiata, which moves the time and the pass mark only while they still hold their
 * defaults, then calls Aggiorna to show shortages and the maximum. Imposta loads a profile with
 * the linked signals blocked, Profilo reads the fields back, and Inizia closes the dialog only
 * when the exam would have at least one question.
 */
#include "frmesame.h"

#include "bank/cargomento.h"
#include "bank/cquesiti.h"
#include "common/controlli.h"
#include "common/finestre.h"
#include "exam/frmdataesame.h"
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
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace ModControlli;
using namespace ModEsame;
using namespace ModGlobal;

namespace {
const QString Attenzione = QStringLiteral("Attenzione!");

// Builds a two-decimal points field with the given range, stepping by 0.25 and using the Italian
// decimal comma.
QDoubleSpinBox* punti(QWidget* genitore, const char* nome, double minimo, double massimo) {
    auto* s = new QDoubleSpinBox(genitore);
    s->setObjectName(QLatin1String(nome));
    s->setLocale(QLocale(QLocale::Italian, QLocale::Italy)); // "0,25", as the result writes points
    s->setDecimals(2);
    s->setRange(minimo, massimo);
    s->setSingleStep(0.25);
    return s;
}

// The tolerance is half of the last shown decimal, so two values that a two-decimal field displays
// alike count as equal: 12.50 and 12.504 match, 12.50 and 12.51 do not.
bool uguali(double a, double b) {
    return std::fabs(a - b) < 0.005;
}
} // namespace


frmProfiloEsame::frmProfiloEsame(const QStringList& argomenti, const QList<qint32>& disponibili,
                                 const cProfilo& profilo, const QString& codice, QWidget* genitore)
    : QDialog(genitore), m_disponibili(disponibili), m_codice(codice) {
    setObjectName(QStringLiteral("frmProfiloEsame"));
    setWindowTitle(QStringLiteral("Simulazione d'esame - profilo"));
    auto* layout = new QVBoxLayout(this);
    auto* intro =
        Etichetta(this, "lbIntro",
                  QStringLiteral("Profilo d'esame del concorso \"%1\": quanti quesiti per argomento, il "
                                 "tempo e i punteggi. Il profilo è ricordato per questo concorso.")
                      .arg(gDescrizioneConcorso));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* gruppo = new QGroupBox(QStringLiteral("Quesiti per argomento"), this);
    gruppo->setObjectName(QStringLiteral("grpQuote"));
    auto* griglia = new QGridLayout;
    griglia->addWidget(Etichetta(gruppo, "lbHdrArgomento", QStringLiteral("Argomento")), 0, 0);
    griglia->addWidget(Etichetta(gruppo, "lbHdrQuota", QStringLiteral("Quesiti d'esame")), 0, 1);
    griglia->addWidget(Etichetta(gruppo, "lbHdrValidi", QStringLiteral("Validi nella banca")), 0, 2);
    // Rows come from disponibili, not from argomenti, and a topic without a name gets "Argomento
    // n". Index i is shared by spQuote, lbDisponibili and m_disponibili, and the methods below
    // rely on that.
    for (qsizetype i = 0; i < disponibili.size(); ++i) {
        const QString nome = i < argomenti.size() ? argomenti[i] : QStringLiteral("Argomento %1").arg(i + 1);
        auto* l = Etichetta(gruppo, "lbArgomento", nome);
        l->setObjectName(QStringLiteral("lbArgomento%1").arg(i + 1));
        l->setWordWrap(true);
        auto* s = new QSpinBox(gruppo);
        s->setObjectName(QStringLiteral("spQuota%1").arg(i + 1));
        // A quota may exceed the valid questions of its topic; Effettivo caps it and Aggiorna
        // flags the shortage.
        s->setRange(0, 9999);
        s->setAccessibleName(QStringLiteral("Quesiti d'esame di ") + nome);
        l->setBuddy(s);
        auto* d = Etichetta(gruppo, "lbDisponibili");
        d->setObjectName(QStringLiteral("lbDisponibili%1").arg(i + 1));
        griglia->addWidget(l, int(i) + 1, 0);
        griglia->addWidget(s, int(i) + 1, 1);
        griglia->addWidget(d, int(i) + 1, 2);
        spQuote << s;
        lbDisponibili << d;
        // Each quota edit re-sums the total and refreshes everything derived from it.
        connect(s, &QSpinBox::valueChanged, this, &frmProfiloEsame::QuotaCambiata);
    }
    griglia->setColumnStretch(0, 1);
    griglia->setRowStretch(int(disponibili.size()) + 1, 1); // rows at their height, the room left below
    auto* contenuto = new QWidget;
    contenuto->setLayout(griglia);
    auto* scorri = new QScrollArea(gruppo);
    scorri->setObjectName(QStringLiteral("saQuote"));
    scorri->setWidget(contenuto);
    // Lets the grid stretch to the scroll area's width, so the name column can take the spare
    // room.
    scorri->setWidgetResizable(true);
    scorri->setFrameShape(QFrame::NoFrame);
    auto* lg = new QVBoxLayout(gruppo);
    lg->addWidget(scorri);
    layout->addWidget(gruppo, 1);

    // Two columns: the size and time of the exam on the left, its marks on the right.
    auto* modulo = new QGridLayout;
    spTotale = new QSpinBox(this);
    spTotale->setObjectName(QStringLiteral("spTotale"));
    spTotale->setRange(0, 99999);
    spTotale->setToolTip(QStringLiteral("Cambiando il totale, i quesiti sono ripartiti fra gli argomenti in "
                                        "proporzione ai quesiti validi di ciascuno"));
    spMinuti = new QSpinBox(this);
    spMinuti->setObjectName(QStringLiteral("spMinuti"));
    // From one minute to a full day (1440 minutes).
    spMinuti->setRange(1, 24 * 60);
    spMinuti->setToolTip(QStringLiteral("Allo scadere del tempo l'esame è consegnato automaticamente"));
    spSoglia = punti(this, "spSoglia", -100000, 100000);
    // The points for a right answer stay positive, because the maximum score and the default pass
    // mark are both derived from them.
    spEsatta = punti(this, "spEsatta", 0.01, 1000);
    spErrata = punti(this, "spErrata", -1000, 1000);
    spNonData = punti(this, "spNonData", -1000, 1000);
    lbMassimo = Etichetta(this, "lbMassimo");
    ckMescola = new QCheckBox(QStringLiteral("Risposte in ordine &casuale"), this);
    ckMescola->setObjectName(QStringLiteral("ckMescola"));
    // Label text and grid cell for each field: column 0 holds the size and time, column 3 holds
    // the marks, and each field sits one column to the right of its label.
    const struct {
        QWidget* campo;
        const char* testo;
        int riga, colonna;
    } campi[] = {
        {spTotale, "&Quesiti in tutto:", 0, 0},          {spMinuti, "Te&mpo (minuti):", 1, 0},
        {spSoglia, "&Soglia di superamento:", 2, 0},     {spEsatta, "Punti per risposta &esatta:", 0, 3},
        {spErrata, "Punti per risposta e&rrata:", 1, 3}, {spNonData, "Punti per risposta &non data:", 2, 3}};
    // The tab order continues from the last quota through the fields in table order and ends on
    // ckMescola. With no topics the chain starts at the first field.
    QWidget* prima = spQuote.isEmpty() ? nullptr : spQuote.last();
    for (const auto& c : campi) {
        const QString testo = QString::fromUtf8(c.testo);
        auto* l = new QLabel(testo, this);
        // The label's name swaps the field's "sp" prefix for "lb": spTotale gives lbTotale.
        l->setObjectName(QStringLiteral("lb") + c.campo->objectName().mid(2));
        l->setBuddy(c.campo);
        // The accessible name drops the mnemonic and the colon: "&Quesiti in tutto:" becomes
        // "Quesiti in tutto".
        c.campo->setAccessibleName(QString(testo).remove(u'&').remove(u':'));
        modulo->addWidget(l, c.riga, c.colonna);
        modulo->addWidget(c.campo, c.riga, c.colonna + 1);
        if (prima) setTabOrder(prima, c.campo);
        prima = c.campo;
    }
    setTabOrder(prima, ckMescola);
    modulo->addWidget(lbMassimo, 3, 1, 1, 2);
    modulo->addWidget(ckMescola, 3, 3, 1, 2);
    // Column 2 is an empty 24-pixel gap between the two halves.
    modulo->setColumnMinimumWidth(2, 24);
    modulo->setColumnStretch(5, 1);
    layout->addLayout(modulo);

    lbAvviso = Etichetta(this, "lbAvviso");
    lbAvviso->setWordWrap(true);
    Evidenzia(lbAvviso);
    layout->addWidget(lbAvviso);

    auto* pulsanti = new QHBoxLayout;
    cmdRipristina = Pulsante(this, "cmdRipristina", QStringLiteral("Ri&pristina"),
                             QStringLiteral("Il profilo predefinito del concorso (Alt+P)"));
    cmdInizia = Pulsante(this, "cmdInizia", QStringLiteral("&Inizia l'esame"), QStringLiteral("Invio"));
    cmdAnnulla = Pulsante(this, "cmdAnnulla", QStringLiteral("Annulla"), QStringLiteral("Esc"));
    auto* cmdDataEsame =
        Pulsante(this, "cmdDataEsame", QStringLiteral("Data dell'esame..."),
                 QStringLiteral("Il giorno dell'esame, per il piano di studio e il punteggio atteso"));
    // Not an auto-default button, so Enter keeps going to cmdInizia.
    cmdDataEsame->setAutoDefault(false);
    connect(cmdDataEsame, &QPushButton::clicked, this, [this] { ModEsame::ScegliData(this); });
    pulsanti->addWidget(cmdRipristina);
    pulsanti->addWidget(cmdDataEsame);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdInizia);
    pulsanti->addWidget(cmdAnnulla);
    layout->addLayout(pulsanti);
    cmdInizia->setDefault(true);
    cmdRipristina->setAutoDefault(false);
    cmdAnnulla->setAutoDefault(false);

    connect(spTotale, &QSpinBox::valueChanged, this, &frmProfiloEsame::TotaleCambiato);
    // spEsatta already holds v when this runs, so m_esatta keeps the previous value. The pass mark
    // moves to the new default only if it still equals the default computed from the old points; a
    // pass mark the user typed is kept.
    connect(spEsatta, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (uguali(spSoglia->value(), SogliaPredefinita(Effettivo(), m_esatta)))
            spSoglia->setValue(SogliaPredefinita(Effettivo(), v));
        m_esatta = v;
        Aggiorna();
    });
    connect(cmdRipristina, &QPushButton::clicked, this,
            [this] { Imposta(Predefinito(m_disponibili, m_codice)); });
    connect(cmdInizia, &QPushButton::clicked, this, &frmProfiloEsame::Inizia);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // Runs after the connections, because Imposta blocks the signals it must not trigger and
    // relies on the rest being in place.
    Imposta(profilo);
    if (!spQuote.isEmpty()) spQuote.first()->setFocus();
    // Every topic in sight when the screen has room for them.
    int alto = contenuto->sizeHint().height() + 8;
    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        alto = qMin(alto, schermo->availableGeometry().height() / 2);
    scorri->setMinimumHeight(alto);
    FuocoEvidente(*this);
    Dimensiona(*this, 760, sizeHint().height());
}

// Quotas beyond the end of p.quote are set to 0. The blocked signals stop TotaleCambiato from
// redistributing the loaded quotas and stop QuotaCambiata from shifting the time and pass mark.
void frmProfiloEsame::Imposta(const cProfilo& p) {
    for (qsizetype i = 0; i < spQuote.size(); ++i) {
        const QSignalBlocker b(spQuote[i]);
        spQuote[i]->setValue(i < p.quote.size() ? p.quote[i] : 0);
    }
    {
        const QSignalBlocker b(spTotale);
        spTotale->setValue(p.Totale());
    }
    // Blocked until the end of the function, so the spEsatta lambda cannot move the pass mark that
    // is being loaded.
    const QSignalBlocker be(spEsatta);
    spMinuti->setValue(p.minuti);
    spEsatta->setValue(p.esatta);
    spErrata->setValue(p.errata);
    spNonData->setValue(p.nonData);
    spSoglia->setValue(p.soglia);
    ckMescola->setChecked(p.mescola);
    // Both baselines are reset to the loaded profile, so later edits compare against it.
    m_esatta = spEsatta->value();
    m_effettivo = Effettivo();
    Aggiorna();
}

// Sums each quota capped by its topic's valid questions, and a topic missing from m_disponibili
// counts as 0. With quotas 10 and 5 and valid counts 8 and 20 the result is 8 + 5 = 13.
qint32 frmProfiloEsame::Effettivo() const {
    qint32 n = 0;
    for (qsizetype i = 0; i < spQuote.size(); ++i)
        n += qMin(spQuote[i]->value(), i < m_disponibili.size() ? m_disponibili[i] : 0);
    return n;
}

// quote.value(i) yields 0 when Quote returns fewer entries than there are topics. Each set is
// blocked so QuotaCambiata runs once, after every quota is in place.
void frmProfiloEsame::TotaleCambiato(int totale) {
    const QList<qint32> quote = Quote(m_disponibili, totale);
    for (qsizetype i = 0; i < spQuote.size(); ++i) {
        const QSignalBlocker b(spQuote[i]);
        spQuote[i]->setValue(quote.value(i));
    }
    QuotaCambiata();
}

// The total shows the requested quotas, not the capped ones. It is set with signals blocked,
// otherwise TotaleCambiato would redistribute the quotas the user just typed.
void frmProfiloEsame::QuotaCambiata() {
    qint32 somma = 0;
    for (QSpinBox* s : spQuote)
        somma += s->value();
    if (spTotale->value() != somma) {
        const QSignalBlocker b(spTotale);
        spTotale->setValue(somma);
    }
    // The time and the pass mark follow the number of questions while they are at their defaults.
    const qint32 nuovo = Effettivo();
    // The minutes count as default while they equal the last effective count, one minute per
    // question, and qMax keeps them within the field's minimum of 1. With a baseline of 30,
    // minutes at 30 and a new count of 40, the minutes become 40; minutes set by hand to 45 stay
    // at 45.
    if (spMinuti->value() == m_effettivo) spMinuti->setValue(qMax(nuovo, 1));
    if (uguali(spSoglia->value(), SogliaPredefinita(m_effettivo, spEsatta->value())))
        spSoglia->setValue(SogliaPredefinita(nuovo, spEsatta->value()));
    // Updated only after both comparisons, which need the old count.
    m_effettivo = nuovo;
    Aggiorna();
}

// A topic is short when its quota exceeds its valid questions. scarsi counts such topics, since a
// bool adds as 0 or 1, and the label of a short topic turns bold and names what will really be
// asked.
void frmProfiloEsame::Aggiorna() {
    qint32 scarsi = 0;
    for (qsizetype i = 0; i < spQuote.size(); ++i) {
        const qint32 validi = i < m_disponibili.size() ? m_disponibili[i] : 0;
        const bool manca = spQuote[i]->value() > validi;
        scarsi += manca;
        lbDisponibili[i]->setText(manca ? QStringLiteral("%1: ne saranno proposti solo %1").arg(validi)
                                        : QString::number(validi));
        QFont f = lbDisponibili[i]->font();
        f.setBold(manca);
        lbDisponibili[i]->setFont(f);
    }
    const qint32 effettivo = Effettivo();
    // The maximum is the effective count times the points for a right answer: 13 questions at 1.25
    // give 16.25.
    lbMassimo->setText(
        QStringLiteral("punti su un massimo di %1").arg(TestoPunti(effettivo * spEsatta->value())));
    if (scarsi > 0)
        lbAvviso->setText(
            (scarsi == 1
                 ? QStringLiteral("Un argomento ha meno quesiti validi di quelli richiesti: li propone tutti")
                 : QStringLiteral("%1 argomenti hanno meno quesiti validi di quelli richiesti: li propongono "
                                  "tutti")
                       .arg(scarsi)) +
            QStringLiteral(", e l'esame avrà %1 quesiti invece di %2.")
                .arg(effettivo)
                .arg(spTotale->value()));
    else
        lbAvviso->clear();
    lbAvviso->setVisible(scarsi > 0);
}

// Stores the quotas as requested, uncapped, so a saved profile keeps a quota above the valid count
// of its topic.
cProfilo frmProfiloEsame::Profilo() const {
    cProfilo p;
    for (QSpinBox* s : spQuote)
        p.quote << s->value();
    p.minuti = spMinuti->value();
    p.esatta = spEsatta->value();
    p.errata = spErrata->value();
    p.nonData = spNonData->value();
    p.soglia = spSoglia->value();
    p.mescola = ckMescola->isChecked();
    return p;
}

// Zero happens when every quota is 0 or only topics without valid questions have quotas. The
// dialog then stays open; otherwise accept lets the caller read Profilo.
void frmProfiloEsame::Inizia() {
    if (Effettivo() == 0) {
        ModFinestre::MsgBox(
            QStringLiteral("L'esame non avrebbe quesiti: indicare quanti quesiti proporre per almeno un "
                           "argomento che ne abbia di validi."),
            Attenzione, ModFinestre::Icona::Avviso);
        return;
    }
    accept();
}
