// The test window's controls, layout, table and colours; its test flow is in frmmain.cpp.
#include "frmmain.h"

#include "bank/cargomento.h"
#include "bank/cquesito.h"
#include "bank/modvisualfix.h"
#include "common/finestre.h"
#include "session/criquadrorisposta.h"
#include "session/layout.h"
#include "state/modglobal.h"

#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

using namespace ModGlobal;
using namespace ModFinestre;

namespace {
// Design colours that the dark-statistics themes darken.
constexpr Colore ColoreVisual = RGB(255, 255, 128);
constexpr Colore ColoreNumeri = RGB(255, 255, 255);
constexpr Colore ColoreEsatte = RGB(192, 255, 192);
constexpr Colore ColoreErrate = RGB(255, 128, 128);
constexpr Colore ColoreHdrTempo = RGB(255, 240, 240);
constexpr Colore ColoreRispostaCorretta = RGB(255, 128, 255);
constexpr Colore Nero = RGB(0, 0, 0);

QRect px(const cRettangolo& r) {
    return QRect(Px(r.left), Px(r.top), Px(r.width), Px(r.height));
}

// Table rows as high as the layout draws them.
class cRigheTabella : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        return QSize(QStyledItemDelegate::sizeHint(o, i).width(), Px(210));
    }
};
} // namespace

void frmMain::CreaControlli() {
    resize(Px(11130), Px(8475));
    Sfondo(this, RGB(0, 0, 128));

    picSide = Pannello(this, QStringLiteral("picSide"));
    picStatDomanda = Pannello(this, QStringLiteral("picStatDomanda"));
    picStatDomanda->resize(Px(1650), Px(1005));
    const QFont piccolo = Carattere(QStringLiteral("Arial"), 9, false);
    const QFont numero = Carattere(QStringLiteral("Arial"), 11.25, true);
    lbhdrVisual = Etichetta(picStatDomanda, "lbhdrVisual", QStringLiteral("Visualizzazioni:"), piccolo,
                            ColoreVisual, 90, 30);
    lbnVisual = Etichetta(picStatDomanda, "lbnVisual", QStringLiteral("0"), numero, ColoreNumeri, 90, 210);
    lbhdrEsatte =
        Etichetta(picStatDomanda, "lbhdrEsatte", QStringLiteral("Esatte:"), piccolo, ColoreEsatte, 90, 510);
    lbnEsatte = Etichetta(picStatDomanda, "lbnEsatte", QStringLiteral("0"), numero, ColoreEsatte, 90, 690);
    lbhdrErrate =
        Etichetta(picStatDomanda, "lbhdrErrate", QStringLiteral("Errate:"), piccolo, ColoreErrate, 930, 510);
    lbnErrate = Etichetta(picStatDomanda, "lbnErrate", QStringLiteral("0"), numero, ColoreErrate, 930, 690);

    const QFont sansSerif = Carattere(QStringLiteral("MS Sans Serif"), 8.25, false);
    const QFont sansSerifGrassetto = Carattere(QStringLiteral("MS Sans Serif"), 8.25, true);
    cmdSalva =
        Pulsante(picSide, "cmdSalva", QStringLiteral("Registra sessione"), sansSerif, RGB(255, 192, 192));
    cmdRispDopo =
        Pulsante(picSide, "cmdRispDopo", QStringLiteral("F3 - Rispondi DOPO"), sansSerif, RGB(255, 224, 192));
    cmdLeggiBrano = Pulsante(picSide, "cmdLeggiBrano", QStringLiteral("F5 - Leggi Brano"), sansSerifGrassetto,
                             RGB(255, 0, 0));
    cmdLeggiBrano->hide();
    cmdRispostaCorretta =
        Pulsante(picSide, "cmdRispostaCorretta",
                 QStringLiteral("Spostare QUI il mouse per visualizzare la Risposta Corretta !"),
                 sansSerifGrassetto, ColoreRispostaCorretta);
    QFont tempo = Carattere(QStringLiteral("Arial"), 9.75, true);
    tempo.setUnderline(true);
    lbHdrTempo = Etichetta(picSide, "lbHdrTempo", QStringLiteral("TEMPO"), tempo, ColoreHdrTempo, 0, 990);
    lbTempo = Etichetta(picSide, "lbTempo", QStringLiteral("00:00:00"),
                        Carattere(QStringLiteral("Arial"), 18.75, true), ColoreNumeri, 0, 1200);

    picErrata = Pannello(this, QStringLiteral("picErrata"));
    lbDaRipetere = Etichetta(picErrata, "lbDaRipetere", QString(), piccolo, RGB(255, 0, 0), 30, 30);
    lbDaRipetere->setWordWrap(true);
    lbDaRipetere->resize(Px(1725), Px(705));
    cmdAddRipetere = Pulsante(picErrata, "cmdAddRipetere", QString(),
                              Carattere(QStringLiteral("Arial"), 8.25, false), RGB(192, 192, 255));

    picTop = Pannello(this, QStringLiteral("picTop"));
    lbLogoTQ = Etichetta(picTop, "lbLogoTQ", QStringLiteral("tormiquestquiz"),
                         Carattere(QStringLiteral("Arial"), 12.75, true), Nero, 330, 75);
    const QFont tahoma = Carattere(QStringLiteral("Tahoma"), 9.75, true);
    lbNumero = Etichetta(picTop, "lbNumero", QString(), tahoma, Nero, 2220, 90);
    lbDifficolta = Etichetta(picTop, "lbDifficolta", QString(),
                             Carattere(QStringLiteral("Tahoma"), 8.25, true), Nero, 6840, 120);
    lbDifficolta->setAlignment(Qt::AlignCenter);
    lbDifficolta->resize(Px(660), Px(195));
    lbContaRisposte = Etichetta(picTop, "lbContaRisposte", QString(), tahoma, Nero, 7590, 90);

    lbArgomento = Etichetta(this, "lbArgomento", QString(), Carattere(QStringLiteral("Tahoma"), 8.25, true),
                            Nero, 2415, 495);
    lbQuesito = Etichetta(this, "lbQuesito", QString(), Carattere(QStringLiteral("Verdana"), 12, true), Nero,
                          2400, 720);
    lbQuesito->setWordWrap(true);
    lbQuesito->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    lvTabella = new QTreeWidget(this);
    lvTabella->setObjectName(QStringLiteral("lvTabella"));
    lvTabella->setRootIsDecorated(false);
    lvTabella->setUniformRowHeights(true);
    lvTabella->setItemDelegate(new cRigheTabella(lvTabella));
    lvTabella->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lvTabella->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lvTabella->setFont(Carattere(QStringLiteral("Tahoma"), 8, false));
    lvTabella->setFocusPolicy(Qt::NoFocus);
    lvTabella->hide();

    txtDomandaParte2 = new QPlainTextEdit(this);
    txtDomandaParte2->setObjectName(QStringLiteral("txtDomandaParte2"));
    txtDomandaParte2->setReadOnly(true);
    txtDomandaParte2->setFont(Carattere(QStringLiteral("Verdana"), 9.75, true));
    txtDomandaParte2->setFocusPolicy(Qt::NoFocus);
    txtDomandaParte2->hide();

    const QFont lettera = Carattere(QStringLiteral("Arial Black"), 33.75, true);
    const QFont risposta = Carattere(QStringLiteral("Tahoma"), 9.75, true);
    for (int i = 0; i < 5; ++i) {
        const QString n = QStringLiteral("(%1)").arg(i);
        auto* riquadro = new cRiquadroRisposta(this);
        riquadro->setObjectName(QStringLiteral("picBoxRisposta") + n);
        riquadro->setAutoFillBackground(true);
        connect(riquadro, &cRiquadroRisposta::Premuto, this, [this, i] { DaiRisposta(i); });
        picBoxRisposta[i] = riquadro;
        picBoxRisposta[i]->setCursor(Qt::PointingHandCursor);
        picBoxRisposta[i]->installEventFilter(this);
        picRispSide[i] = Pannello(picBoxRisposta[i], QStringLiteral("picRispSide") + n);
        picRispSide[i]->setGeometry(Px(-360), Px(-30), Px(1005), Px(1425));
        lbLetter[i] = new QLabel(QString(QChar(u'A' + i)), picRispSide[i]);
        lbLetter[i]->setObjectName(QStringLiteral("lbLetter") + n);
        lbLetter[i]->setFont(lettera);
        lbLetter[i]->adjustSize();
        lbLetter[i]->move(Px(390), AltoLettera());
        lbRisposta[i] = new QLabel(picBoxRisposta[i]);
        lbRisposta[i]->setObjectName(QStringLiteral("lbRisposta") + n);
        lbRisposta[i]->setTextFormat(Qt::PlainText);
        lbRisposta[i]->setWordWrap(true);
        lbRisposta[i]->setFont(risposta);
        lbRisposta[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    picErrata->raise();
    picTop->raise();
    // The panels named for a screen reader, as the user would call them.
    picSide->setAccessibleName(QStringLiteral("Comandi"));
    picStatDomanda->setAccessibleName(QStringLiteral("Statistiche del quesito"));
    picErrata->setAccessibleName(QStringLiteral("Contrassegno"));
    picTop->setAccessibleName(QStringLiteral("Quesito e punteggio"));
    for (int i = 0; i < 5; ++i)
        picRispSide[i]->setAccessibleName(QStringLiteral("Lettera ") + QChar(u'A' + i));
    cmdSalva->setToolTip(QStringLiteral("Ctrl+S"));
    cmdRispDopo->setToolTip(QStringLiteral("F3"));
    cmdLeggiBrano->setToolTip(QStringLiteral("F5"));
    cmdAddRipetere->setToolTip(QStringLiteral("F4"));
    cmdRispostaCorretta->setToolTip(QStringLiteral("F6: la risposta corretta in un messaggio"));

    timCountDown = new QTimer(this);
    timCountDown->setObjectName(QStringLiteral("timCountDown"));
    timCountDown->setInterval(1000);
    connect(timCountDown, &QTimer::timeout, this, [this] {
        m_tempo.Tick();
        AggiornaTempo(false);
    });
    timUI = new QTimer(this);
    timUI->setObjectName(QStringLiteral("timUI"));
    timUI->setInterval(40);
    connect(timUI, &QTimer::timeout, this, &frmMain::Evidenzia);

    connect(cmdRispDopo, &QPushButton::clicked, this, &frmMain::RispondiDopo);
    connect(cmdLeggiBrano, &QPushButton::clicked, this, &frmMain::LeggiBrano);
    connect(cmdRispostaCorretta, &QPushButton::clicked, this, &frmMain::MostraRispostaCorretta);
    connect(cmdAddRipetere, &QPushButton::clicked, this, &frmMain::AddRipetere);
    connect(cmdSalva, &QPushButton::clicked, this, &frmMain::Salva);
}

void frmMain::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Disponi();
}

int frmMain::LarghezzaPixel() const {
    return width();
}

void frmMain::Disponi() {
    ImpostaCaratteri();
    const auto d = ModLayout::Disponi(Twips(width()), Twips(height()));
    picSide->setGeometry(px(d.picSide));
    picErrata->setGeometry(px(d.picErrata));
    picTop->setGeometry(px(d.picTop));
    lbArgomento->move(Px(d.lbArgomentoLeft), Px(d.lbArgomentoTop));
    lbQuesito->setGeometry(px(d.lbQuesito));
    PosizionaTabella();
    cmdSalva->setGeometry(px(d.cmdSalva));
    cmdRispDopo->setGeometry(px(d.cmdRispDopo));
    cmdLeggiBrano->setGeometry(px(d.cmdLeggiBrano));
    cmdRispostaCorretta->setGeometry(px(d.cmdRispostaCorretta));
    const QScreen* schermo = screen();
    const bool piccolo = schermo && ModLayout::SchermoPiccolo(schermo->geometry().height());
    int punti = 99;
    for (int i = 0; i < 5; ++i) {
        punti = qMin(punti, DimensioneRisposta(i));
        picBoxRisposta[i]->setGeometry(px(d.picBoxRisposta[i]));
        // The next highlight tick repaints the states.
        Sfondo(picBoxRisposta[i], DaQt(picBoxRisposta[0]->palette().color(QPalette::Window)));
        ColoreTesto(lbRisposta[i], DaQt(ColoreTestoDi(lbRisposta[0])));
        m_colori[i][2] = m_colori[0][2];
        m_colori[i][3] = m_colori[0][3];
        lbRisposta[i]->setGeometry(px(d.lbRisposta[i]));
        lbLetter[i]->setText(QString(QChar(u'A' + i)));
        if (piccolo) lbLetter[i]->move(lbLetter[i]->x(), qMax(0, AltoLettera()));
    }
    ImpostaDimensioneRisposte(punti);
}

void frmMain::ImpostaCaratteri() {
    const auto q = m_test.Corrente();
    const int argomento = q && q->Argomento() ? q->Argomento()->Codice : 0;
    const auto c = ModLayout::Caratteri(LarghezzaPixel(), LunghezzaTesto, argomento);
    if (lbQuesito->font().pointSize() != c.domanda) {
        QFont f = lbQuesito->font();
        f.setPointSize(c.domanda);
        lbQuesito->setFont(f);
    }
    if (txtDomandaParte2->font().pointSize() != c.testo) {
        QFont f = txtDomandaParte2->font();
        f.setPointSize(c.testo);
        txtDomandaParte2->setFont(f);
    }
}

int frmMain::AltoLettera() const {
    // The design's top, unless the font that stands in for Arial Black would then put the letters'
    // tops above the box: then just low enough to show them whole.
    const QFontMetrics fm(lbLetter[0]->font());
    const int cima = (lbLetter[0]->height() - fm.height()) / 2 + fm.ascent() +
                     fm.tightBoundingRect(QStringLiteral("ABCDE")).top();
    return qMax(Px(-90), 3 + Px(30) - cima);
}

int frmMain::DimensioneRisposta(int i) const {
    return ModLayout::DimensioneRisposta(LarghezzaPixel(), int(lbRisposta[i]->text().size()));
}

void frmMain::ImpostaDimensioneRisposte(int punti) {
    for (QLabel* l : lbRisposta)
        if (l->font().pointSize() != punti) {
            QFont f = l->font();
            f.setPointSize(punti);
            l->setFont(f);
        }
}

void frmMain::PosizionaTabella() {
    const QRect q = lbQuesito->geometry();
    cRettangolo quesito{Twips(q.x()), Twips(q.y()), Twips(q.width()), Twips(q.height())};
    cRettangolo lista{0, 0, Twips(lvTabella->width()), Twips(lvTabella->height())};
    cRettangolo testo;
    ModLayout::PosizionaTabella(quesito, lista, testo);
    lvTabella->move(Px(lista.left), Px(lista.top));
    txtDomandaParte2->setGeometry(px(testo));
}

void frmMain::RiempiTabella(const QString& testo) {
    lvTabella->clear();
    lvTabella->setColumnCount(0);
    lvTabella->setHeaderHidden(true);
    lvTabella->setFrameShape(QFrame::Box);
    lvTabella->setFrameShadow(QFrame::Plain);
    const ModLayout::cTabella t = ModLayout::AnalizzaTabella(testo);
    if (t.righe.isEmpty()) return;
    lvTabella->resize(Px(t.Larghezza()), Px(t.Altezza()));
    const int colonne = int(t.righe.first().size());
    lvTabella->setColumnCount(qMax(colonne, 1));
    for (int c = 0; c < colonne; ++c)
        lvTabella->setColumnWidth(c, Px(c == 0 ? 1600 : 1400));
    QFont grassetto = lvTabella->font();
    grassetto.setBold(true);
    for (qsizetype r = 0; r < t.righe.size(); ++r) {
        auto* riga = new QTreeWidgetItem(lvTabella);
        for (int c = 0; c < qMin<int>(colonne, int(t.righe[r].size())); ++c) {
            riga->setText(c, PerEtichetta(ModVisualFix::VisualFix(t.righe[r][c], false)));
            riga->setTextAlignment(c, c == 0 ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                             : Qt::Alignment(Qt::AlignCenter));
            if (c == 0 || r == 0) riga->setFont(c, grassetto);
        }
    }
}

void frmMain::ColoraRisposta(int i, int stato) {
    if (i < 0 || i > 4) return;
    std::array<Colore, 4> c = {Nero, Nero, Nero, Nero};
    if (const cTema* t = gTema.get()) {
        if (stato == 0)
            c = {t->Color_S0_AnswerSide, t->Color_S0_AnswerLetter, t->Color_S0_AnswerBox,
                 t->Color_S0_AnswerText};
        else if (stato == 1)
            c = {t->Color_S1_AnswerSide, t->Color_S1_AnswerLetter, t->Color_S1_AnswerBox,
                 t->Color_S1_AnswerText};
        else if (stato == 2)
            c = {t->Color_S2_AnswerSide, t->Color_S2_AnswerLetter, t->Color_S2_AnswerBox,
                 t->Color_S2_AnswerText};
    }
    auto& attuali = m_colori[i];
    if (attuali[0] != c[0]) Sfondo(picRispSide[i], c[0]);
    if (attuali[1] != c[1]) ColoreTesto(lbLetter[i], c[1]);
    if (attuali[2] != c[2]) Sfondo(picBoxRisposta[i], c[2]);
    if (attuali[3] != c[3]) ColoreTesto(lbRisposta[i], c[3]);
    attuali = c;
}

void frmMain::Evidenzia() {
    const QPoint cursore = QCursor::pos();
    const auto q = m_test.Corrente();
    int corretta = -1;
    if (q && cmdRispostaCorretta->rect().contains(cmdRispostaCorretta->mapFromGlobal(cursore)))
        corretta = q->RispostaCorretta - 1;
    for (int i = 0; i < 5; ++i) {
        if (i == corretta)
            ColoraRisposta(i, 2);
        else
            ColoraRisposta(
                i, picBoxRisposta[i]->rect().contains(picBoxRisposta[i]->mapFromGlobal(cursore)) ? 1 : 0);
    }
}

void frmMain::ApplicaTema() {
    const cTema* t = gTema.get();
    if (!t) return;
    Sfondo(this, t->Color_Background);
    Sfondo(picErrata, t->Color_Background);
    ColoreTesto(lbArgomento, t->Color_Argomento);
    Sfondo(picSide, t->Color_LeftBand);
    Sfondo(picStatDomanda, t->Color_LeftBand);
    ColoreTesto(lbQuesito, t->Color_QuestionFore);
    Sfondo(picTop, t->Color_TopB_Background);
    ColoreTesto(lbLogoTQ, t->Color_TopB_Logo);
    ColoreTesto(lbContaRisposte, t->Color_TopB_Counter);
    ColoreTesto(lbNumero, t->Color_TopB_NumeroDom);
    if (t->Flag_DarkStats) {
        for (QLabel* l : {lbhdrVisual, lbhdrEsatte, lbnEsatte, lbhdrErrate, lbnErrate, lbHdrTempo, lbTempo})
            ColoreTesto(l, ModLayout::Scurisci(DaQt(ColoreTestoDi(l))));
        cmdRispostaCorretta->ImpostaSfondo(ModLayout::Schiarisci(cmdRispostaCorretta->Sfondo()));
        // The white count would vanish on the light band: it takes the others' darkening, twice.
        ColoreTesto(lbnVisual, ModLayout::Scurisci(ModLayout::Scurisci(DaQt(ColoreTestoDi(lbnVisual)))));
    }
    QPalette p = lvTabella->palette();
    p.setColor(QPalette::Base, ColoreQt(t->Color_Tab_Background));
    p.setColor(QPalette::Text, ColoreQt(t->Color_Tab_Foreground));
    lvTabella->setPalette(p);
    p = txtDomandaParte2->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Window));
    p.setColor(QPalette::Text, ColoreTestoDi(lbQuesito));
    txtDomandaParte2->setPalette(p);
}
