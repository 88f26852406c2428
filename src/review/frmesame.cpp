#include "frmesame.h"

#include "bank/cargomento.h"
#include "bank/cquesiti.h"
#include "common/finestre.h"
#include "progress/cregistrostoria.h"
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

using namespace ModEsame;
using namespace ModGlobal;

namespace {
const QString Attenzione = QStringLiteral("Attenzione!");

void dimensiona(QWidget& w, int larghezza, int altezza) {
    QSize s(larghezza, altezza);
    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        s = s.boundedTo(schermo->availableGeometry().size() * 0.95);
    w.resize(s);
}

QPushButton* pulsante(QWidget* genitore, const char* nome, const QString& testo,
                      const QString& suggerimento = {}) {
    auto* b = new QPushButton(testo, genitore);
    b->setObjectName(QLatin1String(nome));
    b->setAccessibleName(QString(testo).remove(u'&'));
    if (!suggerimento.isEmpty()) b->setToolTip(suggerimento);
    return b;
}

QLabel* etichetta(QWidget* genitore, const char* nome, const QString& testo = {}) {
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(QLatin1String(nome));
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Bold, and `scala` times the size of the window's text.
void evidenzia(QWidget* w, double scala = 1) {
    QFont f = w->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * scala);
    w->setFont(f);
}

QDoubleSpinBox* punti(QWidget* genitore, const char* nome, double minimo, double massimo) {
    auto* s = new QDoubleSpinBox(genitore);
    s->setObjectName(QLatin1String(nome));
    s->setLocale(QLocale(QLocale::Italian, QLocale::Italy)); // "0,25", as the result writes points
    s->setDecimals(2);
    s->setRange(minimo, massimo);
    s->setSingleStep(0.25);
    return s;
}

bool uguali(double a, double b) {
    return std::fabs(a - b) < 0.005;
}
} // namespace

// ---------------------------------------------------------------------------------------------- profile

frmProfiloEsame::frmProfiloEsame(const QStringList& argomenti, const QList<qint32>& disponibili,
                                 const cProfilo& profilo, const QString& codice, QWidget* genitore)
    : QDialog(genitore), m_disponibili(disponibili), m_codice(codice) {
    setObjectName(QStringLiteral("frmProfiloEsame"));
    setWindowTitle(QStringLiteral("Simulazione d'esame - profilo"));
    auto* layout = new QVBoxLayout(this);
    auto* intro =
        etichetta(this, "lbIntro",
                  QStringLiteral("Profilo d'esame del concorso \"%1\": quanti quesiti per argomento, il "
                                 "tempo e i punteggi. Il profilo è ricordato per questo concorso.")
                      .arg(gDescrizioneConcorso));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* gruppo = new QGroupBox(QStringLiteral("Quesiti per argomento"), this);
    gruppo->setObjectName(QStringLiteral("grpQuote"));
    auto* griglia = new QGridLayout;
    griglia->addWidget(etichetta(gruppo, "lbHdrArgomento", QStringLiteral("Argomento")), 0, 0);
    griglia->addWidget(etichetta(gruppo, "lbHdrQuota", QStringLiteral("Quesiti d'esame")), 0, 1);
    griglia->addWidget(etichetta(gruppo, "lbHdrValidi", QStringLiteral("Validi nella banca")), 0, 2);
    for (qsizetype i = 0; i < disponibili.size(); ++i) {
        const QString nome = i < argomenti.size() ? argomenti[i] : QStringLiteral("Argomento %1").arg(i + 1);
        auto* l = etichetta(gruppo, "lbArgomento", nome);
        l->setObjectName(QStringLiteral("lbArgomento%1").arg(i + 1));
        l->setWordWrap(true);
        auto* s = new QSpinBox(gruppo);
        s->setObjectName(QStringLiteral("spQuota%1").arg(i + 1));
        s->setRange(0, 9999);
        s->setAccessibleName(QStringLiteral("Quesiti d'esame di ") + nome);
        l->setBuddy(s);
        auto* d = etichetta(gruppo, "lbDisponibili");
        d->setObjectName(QStringLiteral("lbDisponibili%1").arg(i + 1));
        griglia->addWidget(l, int(i) + 1, 0);
        griglia->addWidget(s, int(i) + 1, 1);
        griglia->addWidget(d, int(i) + 1, 2);
        spQuote << s;
        lbDisponibili << d;
        connect(s, &QSpinBox::valueChanged, this, &frmProfiloEsame::QuotaCambiata);
    }
    griglia->setColumnStretch(0, 1);
    griglia->setRowStretch(int(disponibili.size()) + 1, 1); // rows at their height, the room left below
    auto* contenuto = new QWidget;
    contenuto->setLayout(griglia);
    auto* scorri = new QScrollArea(gruppo);
    scorri->setObjectName(QStringLiteral("saQuote"));
    scorri->setWidget(contenuto);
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
    spMinuti->setRange(1, 24 * 60);
    spMinuti->setToolTip(QStringLiteral("Allo scadere del tempo l'esame è consegnato automaticamente"));
    spSoglia = punti(this, "spSoglia", -100000, 100000);
    spEsatta = punti(this, "spEsatta", 0.01, 1000);
    spErrata = punti(this, "spErrata", -1000, 1000);
    spNonData = punti(this, "spNonData", -1000, 1000);
    lbMassimo = etichetta(this, "lbMassimo");
    ckMescola = new QCheckBox(QStringLiteral("Risposte in ordine &casuale"), this);
    ckMescola->setObjectName(QStringLiteral("ckMescola"));
    const struct {
        QWidget* campo;
        const char* testo;
        int riga, colonna;
    } campi[] = {
        {spTotale, "&Quesiti in tutto:", 0, 0},          {spMinuti, "Te&mpo (minuti):", 1, 0},
        {spSoglia, "&Soglia di superamento:", 2, 0},     {spEsatta, "Punti per risposta &esatta:", 0, 3},
        {spErrata, "Punti per risposta e&rrata:", 1, 3}, {spNonData, "Punti per risposta &non data:", 2, 3}};
    QWidget* prima = spQuote.isEmpty() ? nullptr : spQuote.last();
    for (const auto& c : campi) {
        const QString testo = QString::fromUtf8(c.testo);
        auto* l = new QLabel(testo, this);
        l->setObjectName(QStringLiteral("lb") + c.campo->objectName().mid(2));
        l->setBuddy(c.campo);
        c.campo->setAccessibleName(QString(testo).remove(u'&').remove(u':'));
        modulo->addWidget(l, c.riga, c.colonna);
        modulo->addWidget(c.campo, c.riga, c.colonna + 1);
        if (prima) setTabOrder(prima, c.campo);
        prima = c.campo;
    }
    setTabOrder(prima, ckMescola);
    modulo->addWidget(lbMassimo, 3, 1, 1, 2);
    modulo->addWidget(ckMescola, 3, 3, 1, 2);
    modulo->setColumnMinimumWidth(2, 24);
    modulo->setColumnStretch(5, 1);
    layout->addLayout(modulo);

    lbAvviso = etichetta(this, "lbAvviso");
    lbAvviso->setWordWrap(true);
    evidenzia(lbAvviso);
    layout->addWidget(lbAvviso);

    auto* pulsanti = new QHBoxLayout;
    cmdRipristina = pulsante(this, "cmdRipristina", QStringLiteral("Ri&pristina"),
                             QStringLiteral("Il profilo predefinito del concorso (Alt+P)"));
    cmdInizia = pulsante(this, "cmdInizia", QStringLiteral("&Inizia l'esame"), QStringLiteral("Invio"));
    cmdAnnulla = pulsante(this, "cmdAnnulla", QStringLiteral("Annulla"), QStringLiteral("Esc"));
    pulsanti->addWidget(cmdRipristina);
    pulsanti->addStretch();
    pulsanti->addWidget(cmdInizia);
    pulsanti->addWidget(cmdAnnulla);
    layout->addLayout(pulsanti);
    cmdInizia->setDefault(true);
    cmdRipristina->setAutoDefault(false);
    cmdAnnulla->setAutoDefault(false);

    connect(spTotale, &QSpinBox::valueChanged, this, &frmProfiloEsame::TotaleCambiato);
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
    Imposta(profilo);
    if (!spQuote.isEmpty()) spQuote.first()->setFocus();
    // Every topic in sight when the screen has room for them.
    int alto = contenuto->sizeHint().height() + 8;
    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        alto = qMin(alto, schermo->availableGeometry().height() / 2);
    scorri->setMinimumHeight(alto);
    dimensiona(*this, 760, sizeHint().height());
}

void frmProfiloEsame::Imposta(const cProfilo& p) {
    for (qsizetype i = 0; i < spQuote.size(); ++i) {
        const QSignalBlocker b(spQuote[i]);
        spQuote[i]->setValue(i < p.quote.size() ? p.quote[i] : 0);
    }
    {
        const QSignalBlocker b(spTotale);
        spTotale->setValue(p.Totale());
    }
    const QSignalBlocker be(spEsatta);
    spMinuti->setValue(p.minuti);
    spEsatta->setValue(p.esatta);
    spErrata->setValue(p.errata);
    spNonData->setValue(p.nonData);
    spSoglia->setValue(p.soglia);
    ckMescola->setChecked(p.mescola);
    m_esatta = spEsatta->value();
    m_effettivo = Effettivo();
    Aggiorna();
}

qint32 frmProfiloEsame::Effettivo() const {
    qint32 n = 0;
    for (qsizetype i = 0; i < spQuote.size(); ++i)
        n += qMin(spQuote[i]->value(), i < m_disponibili.size() ? m_disponibili[i] : 0);
    return n;
}

void frmProfiloEsame::TotaleCambiato(int totale) {
    const QList<qint32> quote = Quote(m_disponibili, totale);
    for (qsizetype i = 0; i < spQuote.size(); ++i) {
        const QSignalBlocker b(spQuote[i]);
        spQuote[i]->setValue(quote.value(i));
    }
    QuotaCambiata();
}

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
    if (spMinuti->value() == m_effettivo) spMinuti->setValue(qMax(nuovo, 1));
    if (uguali(spSoglia->value(), SogliaPredefinita(m_effettivo, spEsatta->value())))
        spSoglia->setValue(SogliaPredefinita(nuovo, spEsatta->value()));
    m_effettivo = nuovo;
    Aggiorna();
}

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

// ------------------------------------------------------------------------------------------------- exam

frmEsame::frmEsame(std::unique_ptr<cEsame> esame, QWidget* genitore)
    : QDialog(genitore), m_esame(std::move(esame)) {
    setObjectName(QStringLiteral("frmEsame"));
    setWindowTitle(QStringLiteral("Simulazione d'esame - ") + gDescrizioneConcorso);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);

    auto* testa = new QHBoxLayout;
    lbNumero = etichetta(this, "lbNumero");
    evidenzia(lbNumero);
    const QFont grassetto = lbNumero->font();
    lbArgomento = etichetta(this, "lbArgomento");
    lbRisposte = etichetta(this, "lbRisposte");
    lbTempo = etichetta(this, "lbTempo");
    evidenzia(lbTempo, 1.4);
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
    const int larghezza = fm.horizontalAdvance(QStringLiteral("000 E")) + 18;
    for (qint32 i = 1; i <= m_esame->Numero(); ++i) {
        auto* b = new QPushButton(QString::number(i), griglia);
        b->setObjectName(QStringLiteral("cmdQuesito%1").arg(i));
        b->setCheckable(true);
        b->setFixedWidth(larghezza);
        lgriglia->addWidget(b, (i - 1) / 5, (i - 1) % 5);
        connect(b, &QPushButton::clicked, this, [this, i] { Mostra(i); });
        cmdGriglia << b;
    }
    lgriglia->setRowStretch(lgriglia->rowCount(), 1);
    auto* scorriGriglia = new QScrollArea;
    scorriGriglia->setObjectName(QStringLiteral("saGriglia"));
    scorriGriglia->setWidget(griglia);
    scorriGriglia->setWidgetResizable(true);
    scorriGriglia->setMinimumWidth(5 * larghezza + 4 * 4 + 40);
    scorriGriglia->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* sinistra = new QWidget;
    auto* ls = new QVBoxLayout(sinistra);
    ls->setContentsMargins(0, 0, 0, 0);
    auto* lbGriglia = etichetta(sinistra, "lbGriglia", QStringLiteral("Quesiti:"));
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
        gruppo->addButton(rbRisposta[i], i + 1);
        lbRisposta[i] = etichetta(picRisposta[i], "lbRisposta");
        lbRisposta[i]->setObjectName(QStringLiteral("lbRisposta%1").arg(QChar(u'A' + i)));
        lbRisposta[i]->setWordWrap(true);
        lbRisposta[i]->setFont(fd);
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
    cmdPrecedente = pulsante(this, "cmdPrecedente", QStringLiteral("< Precedente"), QStringLiteral("Pag Su"));
    cmdSuccessivo =
        pulsante(this, "cmdSuccessivo", QStringLiteral("Successivo >"), QStringLiteral("Pag Giù o Invio"));
    cmdCancella =
        pulsante(this, "cmdCancella", QStringLiteral("Cancella risposta"), QStringLiteral("Backspace"));
    cmdConsegna = pulsante(this, "cmdConsegna", QStringLiteral("Consegna"), QStringLiteral("Ctrl+Invio"));
    for (QPushButton* b : {cmdPrecedente, cmdSuccessivo, cmdCancella})
        piede->addWidget(b);
    piede->addStretch();
    piede->addWidget(cmdConsegna);
    layout->addLayout(piede);
    lbTasti = etichetta(
        this, "lbTasti",
        QStringLiteral("Tasti: A-E risponde, Backspace cancella la risposta, Pag Su / Pag Giù quesito "
                       "precedente / successivo, Home / Fine primo / ultimo, Ctrl+Invio consegna, Esc "
                       "interrompe l'esame."));
    lbTasti->setWordWrap(true);
    layout->addWidget(lbTasti);
    cmdSuccessivo->setDefault(true);
    for (QPushButton* b : {cmdPrecedente, cmdCancella, cmdConsegna})
        b->setAutoDefault(false);

    connect(cmdPrecedente, &QPushButton::clicked, this, [this] { Mostra(m_esame->Posizione() - 1); });
    connect(cmdSuccessivo, &QPushButton::clicked, this, [this] { Mostra(m_esame->Posizione() + 1); });
    connect(cmdCancella, &QPushButton::clicked, this, [this] { Rispondi(0); });
    connect(cmdConsegna, &QPushButton::clicked, this, &frmEsame::ChiediConsegna);

    timTempo = new QTimer(this);
    timTempo->setObjectName(QStringLiteral("timTempo"));
    timTempo->setInterval(200);
    connect(timTempo, &QTimer::timeout, this, &frmEsame::Tick);

    qApp->installEventFilter(this); // the exam's keys before its controls'
    for (qint32 i = 1; i <= m_esame->Numero(); ++i)
        AggiornaGriglia(i);
    m_esame->Avvia();
    Mostra(qMax(m_esame->Posizione(), 1));
    AggiornaStato();
    timTempo->start();
    dimensiona(*this, 1280, 900);
}

frmEsame::~frmEsame() {
    qApp->removeEventFilter(this);
}

void frmEsame::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A resumed exam whose time ran out is handed in at once.
    if (m_esame->Scaduto()) QTimer::singleShot(0, this, &frmEsame::Tick);
}

void frmEsame::Mostra(qint32 posizione) {
    if (m_chiuso || posizione < 1 || posizione > m_esame->Numero()) return;
    const qint32 prima = m_esame->Posizione();
    m_esame->Vai(posizione);
    const auto q = m_esame->Corrente();
    lbNumero->setText(QStringLiteral("Quesito %1 di %2").arg(posizione).arg(m_esame->Numero()));
    lbArgomento->setText(q->Argomento() ? q->Argomento()->Descrizione : QString());
    txtDomanda->document()->clear();
    txtDomanda->setHtml(ModVistaQuesito::Domanda(*q, txtDomanda->document(), true));
    bool qualcuna = false;
    for (int i = 0; i < 5; ++i) {
        bool monospazio = false;
        const QString t = ModVistaQuesito::TestoRisposta(*q, i + 1, &monospazio);
        lbRisposta[i]->setText(ModFinestre::PerEtichetta(t));
        QFont f = lbRisposta[i]->font();
        f.setFamily(monospazio ? QStringLiteral("Lucida Console") : txtDomanda->font().family());
        f.setStyleHint(monospazio ? QFont::Monospace : QFont::SansSerif);
        lbRisposta[i]->setFont(f);
        rbRisposta[i]->setAccessibleName(QStringLiteral("Risposta ") + QChar(u'A' + i) +
                                         QStringLiteral(": ") + ModFinestre::PerEtichetta(t).simplified());
        qualcuna = qualcuna || !t.isEmpty();
    }
    // A box without an answer is not shown; a damaged question without any keeps all five.
    for (int i = 0; i < 5; ++i)
        picRisposta[i]->setVisible(!qualcuna || !lbRisposta[i]->text().isEmpty());
    AggiornaGriglia(prima);
    AggiornaGriglia(posizione);
    AggiornaStato();
    if (QWidget* b = cmdGriglia.value(posizione - 1)) {
        if (auto* area = findChild<QScrollArea*>(QStringLiteral("saGriglia"))) area->ensureWidgetVisible(b);
    }
}

void frmEsame::Rispondi(qint32 lettera) {
    if (m_chiuso || !m_esame->Corrente()) return;
    if (lettera >= 1 && picRisposta[lettera - 1]->isHidden()) return; // no answer there
    m_esame->Rispondi(lettera);
    m_esame->SalvaAutomatico(); // a killed program loses no answer
    m_ultimoSalvataggio = m_esame->MillisecondiUsati();
    AggiornaGriglia(m_esame->Posizione());
    AggiornaStato();
}

void frmEsame::AggiornaGriglia(qint32 posizione) {
    QPushButton* b = cmdGriglia.value(posizione - 1);
    if (!b) return;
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
    b->setChecked(posizione == m_esame->Posizione());
}

void frmEsame::AggiornaStato() {
    const auto q = m_esame->Corrente();
    const qint32 data = q ? q->RispostaData : 0;
    for (int i = 0; i < 5; ++i) {
        // The group is exclusive: a blank answer unchecks by leaving it for a moment.
        rbRisposta[i]->group()->setExclusive(false);
        rbRisposta[i]->setChecked(data == i + 1);
        rbRisposta[i]->group()->setExclusive(true);
    }
    lbRisposte->setText(
        QStringLiteral("Risposte date: %1 di %2").arg(m_esame->Risposte()).arg(m_esame->Numero()));
    cmdPrecedente->setEnabled(m_esame->Posizione() > 1);
    cmdSuccessivo->setEnabled(m_esame->Posizione() < m_esame->Numero());
    cmdCancella->setEnabled(data != 0);
    lbTempo->setText(QStringLiteral("Tempo residuo: ") + TestoTempo(m_esame->MillisecondiResidui()));
}

void frmEsame::Tick() {
    if (m_chiuso) return;
    lbTempo->setText(QStringLiteral("Tempo residuo: ") + TestoTempo(m_esame->MillisecondiResidui()));
    if (m_esame->Scaduto()) {
        if (!m_domanda) Consegna(true);
        return;
    }
    // The time left stays close to the truth in the autosave even without answers.
    if (m_esame->MillisecondiUsati() - m_ultimoSalvataggio >= 30000) {
        m_ultimoSalvataggio = m_esame->MillisecondiUsati();
        m_esame->SalvaAutomatico();
    }
}

void frmEsame::ChiediConsegna() {
    if (m_chiuso) return;
    const qint32 mancanti = m_esame->Numero() - m_esame->Risposte();
    const QString testo = mancanti == 0   ? QStringLiteral("Tutti i quesiti hanno una risposta.")
                          : mancanti == 1 ? QStringLiteral("Un quesito è ancora senza risposta.")
                                          : QStringLiteral("%1 quesiti su %2 sono ancora senza risposta.")
                                                .arg(mancanti)
                                                .arg(m_esame->Numero());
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

void frmEsame::Consegna(bool scaduto) {
    if (m_chiuso) return;
    m_chiuso = true;
    timTempo->stop();
    cRegistroStoria registro;
    m_risultato = m_esame->Consegna(&registro, scaduto);
    lbTempo->setText(QStringLiteral("Tempo residuo: ") +
                     TestoTempo(qMax<qint64>(m_esame->MillisecondiResidui(), 0)));
    if (scaduto)
        ModFinestre::MsgBox(QStringLiteral("Il tempo è scaduto: l'esame è stato consegnato automaticamente."),
                            QStringLiteral("Tempo scaduto"), ModFinestre::Icona::Informazione);
    accept();
}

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
    ModSessione::RimuoviAutomatico(); // the user chose to leave it
    QDialog::reject();
}

bool frmEsame::Tasto(int tasto, Qt::KeyboardModifiers modificatori) {
    const Qt::KeyboardModifiers m =
        modificatori & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if ((tasto == Qt::Key_Return || tasto == Qt::Key_Enter) && m == Qt::ControlModifier) {
        ChiediConsegna();
        return true;
    }
    if (m != Qt::NoModifier) return false;
    switch (tasto) {
    case Qt::Key_A:
    case Qt::Key_B:
    case Qt::Key_C:
    case Qt::Key_D:
    case Qt::Key_E:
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

bool frmEsame::eventFilter(QObject* oggetto, QEvent* evento) {
    if (!m_chiuso && evento->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(oggetto);
        if (w && w->window() == this && QApplication::activeModalWidget() == this) {
            const auto* k = static_cast<QKeyEvent*>(evento);
            if (Tasto(k->key(), k->modifiers())) return true;
        }
    }
    if (!m_chiuso && evento->type() == QEvent::MouseButtonRelease) {
        const auto* m = static_cast<QMouseEvent*>(evento);
        for (int i = 0; i < 5; ++i)
            if (oggetto == lbRisposta[i] && m->button() == Qt::LeftButton) {
                Rispondi(i + 1);
                return true;
            }
    }
    return QDialog::eventFilter(oggetto, evento);
}

// ----------------------------------------------------------------------------------------------- result

frmRisultatoEsame::frmRisultatoEsame(const cRisultato& r, QWidget* genitore)
    : QDialog(genitore), m_idTest(r.idTest) {
    setObjectName(QStringLiteral("frmRisultatoEsame"));
    setWindowTitle(QStringLiteral("Risultato dell'esame"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    lbEsito = etichetta(this, "lbEsito",
                        r.superato ? QStringLiteral("Esame superato") : QStringLiteral("Esame non superato"));
    evidenzia(lbEsito, 1.8);
    layout->addWidget(lbEsito);
    lbPunteggio = etichetta(this, "lbPunteggio",
                            QStringLiteral("Punteggio: %1 su %2 (soglia di superamento: %3)")
                                .arg(TestoPunti(r.punteggio), TestoPunti(r.massimo), TestoPunti(r.soglia)));
    evidenzia(lbPunteggio, 1.2);
    layout->addWidget(lbPunteggio);
    lbConteggi = etichetta(this, "lbConteggi",
                           QStringLiteral("%1 quesiti - esatte: %2, errate: %3, senza risposta: %4")
                               .arg(r.quesiti)
                               .arg(r.esatte)
                               .arg(r.errate)
                               .arg(r.nonDate));
    layout->addWidget(lbConteggi);
    lbTempo =
        etichetta(this, "lbTempo",
                  QStringLiteral("Tempo impiegato: %1 su %2")
                          .arg(TestoTempo(r.millisecondiUsati), TestoTempo(qint64(r.minutiLimite) * 60000)) +
                      (r.scaduto ? QStringLiteral(" - consegnato allo scadere del tempo") : QString()));
    layout->addWidget(lbTempo);

    auto* lbTabella = etichetta(this, "lbTabella", QStringLiteral("&Per argomento:"));
    lbTabella->setTextFormat(Qt::AutoText);
    layout->addWidget(lbTabella);
    lvArgomenti = new QTreeWidget(this);
    lvArgomenti->setObjectName(QStringLiteral("lvArgomenti"));
    lvArgomenti->setAccessibleName(QStringLiteral("Risultato per argomento"));
    lvArgomenti->setRootIsDecorated(false);
    lvArgomenti->setAllColumnsShowFocus(true);
    lvArgomenti->setHeaderLabels({QStringLiteral("Argomento"), QStringLiteral("Quesiti"),
                                  QStringLiteral("Esatte"), QStringLiteral("Errate"),
                                  QStringLiteral("Senza risposta"), QStringLiteral("Punteggio")});
    lbTabella->setBuddy(lvArgomenti);
    const auto riga = [this](const QString& nome, qint32 n, qint32 esatte, qint32 errate, qint32 nonDate,
                             double punti) {
        auto* i = new QTreeWidgetItem(
            lvArgomenti, QStringList{nome, QString::number(n), QString::number(esatte),
                                     QString::number(errate), QString::number(nonDate), TestoPunti(punti)});
        for (int c = 1; c <= 5; ++c)
            i->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        return i;
    };
    for (const auto& a : r.perArgomento)
        riga(a.descrizione, a.quesiti, a.esatte, a.errate, a.nonDate, a.punteggio);
    QTreeWidgetItem* totale =
        riga(QStringLiteral("Totale"), r.quesiti, r.esatte, r.errate, r.nonDate, r.punteggio);
    for (int c = 0; c <= 5; ++c) {
        QFont ft = totale->font(c);
        ft.setBold(true);
        totale->setFont(c, ft);
    }
    for (int c = 0; c < lvArgomenti->columnCount(); ++c)
        lvArgomenti->resizeColumnToContents(c);
    layout->addWidget(lvArgomenti, 1);

    if (m_idTest == 0) {
        auto* nota = etichetta(
            this, "lbNota",
            QStringLiteral("L'esame non è stato registrato nello storico dei test: la revisione e la "
                           "ripetizione degli errori non sono disponibili."));
        nota->setWordWrap(true);
        layout->addWidget(nota);
    }
    auto* pulsanti = new QHBoxLayout;
    cmdRivedi = pulsante(this, "cmdRivedi", QStringLiteral("&Rivedi"),
                         QStringLiteral("Ogni quesito con la risposta data e quella corretta (Alt+R)"));
    cmdRipeti =
        pulsante(this, "cmdRipeti", QStringLiteral("Ripeti gli &errori (%1)").arg(r.errate + r.nonDate),
                 QStringLiteral("Un test con le risposte errate e i quesiti senza risposta (Alt+E)"));
    cmdChiudi = pulsante(this, "cmdChiudi", QStringLiteral("Chiudi"), QStringLiteral("Esc"));
    pulsanti->addStretch();
    for (QPushButton* b : {cmdRivedi, cmdRipeti, cmdChiudi})
        pulsanti->addWidget(b);
    layout->addLayout(pulsanti);
    cmdRivedi->setEnabled(m_idTest > 0);
    cmdRipeti->setEnabled(m_idTest > 0 && r.errate + r.nonDate > 0);
    (m_idTest > 0 ? cmdRivedi : cmdChiudi)->setDefault(true);

    connect(cmdRivedi, &QPushButton::clicked, this, [this] {
        m_ripeti = ModRevisione::Rivedi(this, m_idTest);
        if (m_ripeti) accept();
    });
    connect(cmdRipeti, &QPushButton::clicked, this, [this] {
        m_ripeti = m_idTest;
        accept();
    });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    dimensiona(*this, 760, 560);
}
