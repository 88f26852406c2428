#include "frmmain.h"

#include "app/cvglobal.h"
#include "app/modglobal.h"
#include "bank/cdocumento.h"
#include "common/casuale.h"
#include "common/finestre.h"
#include "session/dialogosessione.h"
#include "session/frmmessage.h"
#include "session/layout.h"
#include "session/modsessione.h"
#include "session/modvisualfix.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

using namespace ModGlobal;
using ModFinestre::ColoreQt;
using ModFinestre::Px;
using ModFinestre::Twips;

std::function<void()> frmMain::MostraSchermataIniziale;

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

QFont carattere(const QString& famiglia, double punti, bool grassetto,
                QFont::StyleHint stile = QFont::SansSerif) {
    QFont f(famiglia);
    f.setStyleHint(stile);
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    return f;
}

void coloreTesto(QWidget* w, Colore c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, ColoreQt(c));
    p.setColor(QPalette::Text, ColoreQt(c));
    w->setPalette(p);
}

void sfondo(QWidget* w, Colore c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ColoreQt(c));
    p.setColor(QPalette::Base, ColoreQt(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QColor coloreTestoDi(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}
Colore daQt(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

QLabel* etichetta(QWidget* genitore, const char* nome, const QString& testo, const QFont& f, Colore colore,
                  int sinistra, int alto) {
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(QLatin1String(nome));
    l->setTextFormat(Qt::PlainText);
    l->setFont(f);
    coloreTesto(l, colore);
    l->move(Px(sinistra), Px(alto));
    l->adjustSize();
    return l;
}

QFrame* pannello(QWidget* genitore, const QString& nome) {
    auto* f = new QFrame(genitore);
    f->setObjectName(nome);
    f->setAutoFillBackground(true);
    return f;
}

cPulsante* pulsante(QWidget* genitore, const char* nome, const QString& testo, const QFont& f,
                    Colore colore) {
    auto* b = new cPulsante(testo, genitore);
    b->setObjectName(QLatin1String(nome));
    b->setFont(f);
    b->ImpostaSfondo(colore);
    b->setFocusPolicy(Qt::NoFocus); // the window takes the keys
    return b;
}

QString perEtichetta(QString t) {
    return t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString senzaPre(QString t) {
    return t.remove(QStringLiteral("<pre>"), Qt::CaseInsensitive)
        .remove(QStringLiteral("</pre>"), Qt::CaseInsensitive);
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

frmMain::frmMain(QWidget* genitore) : QWidget(genitore), m_test(gQuesiti, gRecordBase, gRecordErrors) {
    setObjectName(QStringLiteral("frmMain"));
    ModFinestre::PreparaCaratteri();
    setAttribute(Qt::WA_DeleteOnClose);
    for (auto& c : m_colori)
        c.fill(-1);
    CreaControlli();
    qApp->installEventFilter(this); // the window sees keys before its controls
    Load();
}

frmMain::~frmMain() {
    qApp->removeEventFilter(this);
}

void frmMain::CreaControlli() {
    resize(Px(11130), Px(8475));
    sfondo(this, RGB(0, 0, 128));

    picSide = pannello(this, QStringLiteral("picSide"));
    picStatDomanda = pannello(this, QStringLiteral("picStatDomanda"));
    picStatDomanda->resize(Px(1650), Px(1005));
    const QFont piccolo = carattere(QStringLiteral("Arial"), 9, false);
    const QFont numero = carattere(QStringLiteral("Arial"), 11.25, true);
    lbhdrVisual = etichetta(picStatDomanda, "lbhdrVisual", QStringLiteral("Visualizzazioni:"), piccolo,
                            ColoreVisual, 90, 30);
    lbnVisual = etichetta(picStatDomanda, "lbnVisual", QStringLiteral("0"), numero, ColoreNumeri, 90, 210);
    lbhdrEsatte =
        etichetta(picStatDomanda, "lbhdrEsatte", QStringLiteral("Esatte:"), piccolo, ColoreEsatte, 90, 510);
    lbnEsatte = etichetta(picStatDomanda, "lbnEsatte", QStringLiteral("0"), numero, ColoreEsatte, 90, 690);
    lbhdrErrate =
        etichetta(picStatDomanda, "lbhdrErrate", QStringLiteral("Errate:"), piccolo, ColoreErrate, 930, 510);
    lbnErrate = etichetta(picStatDomanda, "lbnErrate", QStringLiteral("0"), numero, ColoreErrate, 930, 690);

    const QFont sansSerif = carattere(QStringLiteral("MS Sans Serif"), 8.25, false);
    const QFont sansSerifGrassetto = carattere(QStringLiteral("MS Sans Serif"), 8.25, true);
    cmdSalva =
        pulsante(picSide, "cmdSalva", QStringLiteral("Registra sessione"), sansSerif, RGB(255, 192, 192));
    cmdRispDopo =
        pulsante(picSide, "cmdRispDopo", QStringLiteral("F3 - Rispondi DOPO"), sansSerif, RGB(255, 224, 192));
    cmdLeggiBrano = pulsante(picSide, "cmdLeggiBrano", QStringLiteral("F5 - Leggi Brano"), sansSerifGrassetto,
                             RGB(255, 0, 0));
    cmdLeggiBrano->hide();
    cmdRispostaCorretta =
        pulsante(picSide, "cmdRispostaCorretta",
                 QStringLiteral("Spostare QUI il mouse per visualizzare la Risposta Corretta !"),
                 sansSerifGrassetto, ColoreRispostaCorretta);
    QFont tempo = carattere(QStringLiteral("Arial"), 9.75, true);
    tempo.setUnderline(true);
    lbHdrTempo = etichetta(picSide, "lbHdrTempo", QStringLiteral("TEMPO"), tempo, ColoreHdrTempo, 0, 990);
    lbTempo = etichetta(picSide, "lbTempo", QStringLiteral("00:00:00"),
                        carattere(QStringLiteral("Arial"), 18.75, true), ColoreNumeri, 0, 1200);

    picErrata = pannello(this, QStringLiteral("picErrata"));
    lbDaRipetere = etichetta(picErrata, "lbDaRipetere", QString(), piccolo, RGB(255, 0, 0), 30, 30);
    lbDaRipetere->setWordWrap(true);
    lbDaRipetere->resize(Px(1725), Px(705));
    cmdAddRipetere = pulsante(picErrata, "cmdAddRipetere", QString(),
                              carattere(QStringLiteral("Arial"), 8.25, false), RGB(192, 192, 255));

    picTop = pannello(this, QStringLiteral("picTop"));
    lbLogoTQ = etichetta(picTop, "lbLogoTQ", QStringLiteral("tormiquestquiz"),
                         carattere(QStringLiteral("Arial"), 12.75, true), Nero, 330, 75);
    const QFont tahoma = carattere(QStringLiteral("Tahoma"), 9.75, true);
    lbNumero = etichetta(picTop, "lbNumero", QString(), tahoma, Nero, 2220, 90);
    lbDifficolta = etichetta(picTop, "lbDifficolta", QString(),
                             carattere(QStringLiteral("Tahoma"), 8.25, true), Nero, 6840, 120);
    lbDifficolta->setAlignment(Qt::AlignCenter);
    lbDifficolta->resize(Px(660), Px(195));
    lbContaRisposte = etichetta(picTop, "lbContaRisposte", QString(), tahoma, Nero, 7590, 90);

    lbArgomento = etichetta(this, "lbArgomento", QString(), carattere(QStringLiteral("Tahoma"), 8.25, true),
                            Nero, 2415, 495);
    lbQuesito = etichetta(this, "lbQuesito", QString(), carattere(QStringLiteral("Verdana"), 12, true), Nero,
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
    lvTabella->setFont(carattere(QStringLiteral("Tahoma"), 8, false));
    lvTabella->setFocusPolicy(Qt::NoFocus);
    lvTabella->hide();

    txtDomandaParte2 = new QPlainTextEdit(this);
    txtDomandaParte2->setObjectName(QStringLiteral("txtDomandaParte2"));
    txtDomandaParte2->setReadOnly(true);
    txtDomandaParte2->setFont(carattere(QStringLiteral("Verdana"), 9.75, true));
    txtDomandaParte2->setFocusPolicy(Qt::NoFocus);
    txtDomandaParte2->hide();

    const QFont lettera = carattere(QStringLiteral("Arial Black"), 33.75, true);
    const QFont risposta = carattere(QStringLiteral("Tahoma"), 9.75, true);
    for (int i = 0; i < 5; ++i) {
        const QString n = QStringLiteral("(%1)").arg(i);
        picBoxRisposta[i] = pannello(this, QStringLiteral("picBoxRisposta") + n);
        picBoxRisposta[i]->setCursor(Qt::PointingHandCursor);
        picBoxRisposta[i]->installEventFilter(this);
        picRispSide[i] = pannello(picBoxRisposta[i], QStringLiteral("picRispSide") + n);
        picRispSide[i]->setGeometry(Px(-360), Px(-30), Px(1005), Px(1425));
        lbLetter[i] = new QLabel(QString(QChar(u'A' + i)), picRispSide[i]);
        lbLetter[i]->setObjectName(QStringLiteral("lbLetter") + n);
        lbLetter[i]->setFont(lettera);
        lbLetter[i]->move(Px(390), Px(-90));
        lbLetter[i]->adjustSize();
        lbRisposta[i] = new QLabel(picBoxRisposta[i]);
        lbRisposta[i]->setObjectName(QStringLiteral("lbRisposta") + n);
        lbRisposta[i]->setTextFormat(Qt::PlainText);
        lbRisposta[i]->setWordWrap(true);
        lbRisposta[i]->setFont(risposta);
        lbRisposta[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    picErrata->raise();
    picTop->raise();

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

void frmMain::Load() {
    ModCasuale::Randomize();
    LunghezzaTesto = 0;
    timUI->stop();
    picStatDomanda->setParent(picSide);
    picStatDomanda->move(0, Px(840));
    ProssimoQuesito(false);
    ApplicaTema();
    txtDomandaParte2->setFrameShape(QFrame::NoFrame);
    if (gMinuti != 0 || gOre != 0) {
        lbHdrTempo->move(lbHdrTempo->x(), Px(990 + 3000));
        lbTempo->move(lbTempo->x(), Px(1200 + 3000));
        m_tempo.Avvia(gOre, gMinuti);
        AggiornaTempo(true);
        timCountDown->start();
    } else {
        lbHdrTempo->hide();
        lbTempo->hide();
    }
    for (int i = 1; i < 5; ++i)
        lbLetter[i]->move(lbLetter[i]->x(), lbLetter[0]->y());
    if (gPosizioneRipresa != -1 && !m_chiuso) {
        m_test.Posizione = gPosizioneRipresa;
        m_test.NumEsatte = gRisposteEsatte;
        ProssimoQuesito(true);
    }
    setWindowTitle(QStringLiteral("tormiquestquiz - ") + gDescrizioneConcorso);
}

void frmMain::ProssimoQuesito(bool senzaVisualizzazione) {
    if (!m_test.Prossimo()) {
        Completato();
        return;
    }
    MostraQuesito(senzaVisualizzazione);
    timUI->start();
}

void frmMain::MostraQuesito(bool senzaVisualizzazione) {
    const auto q = m_test.Corrente();
    const cRecordSpec r = m_test.Visualizza(senzaVisualizzazione);
    lbnVisual->setText(QString::number(r.nVisualizzate));
    lbnEsatte->setText(QString::number(r.nEsatte));
    lbnErrate->setText(QString::number(r.nSbagliate));
    for (QLabel* l : {lbnVisual, lbnEsatte, lbnErrate})
        l->adjustSize();
    lbContaRisposte->setText(m_test.RigaPunteggio());
    lbContaRisposte->adjustSize();
    lbNumero->setText(m_test.RigaNumero());
    lbNumero->adjustSize();

    const QString brano = q->VisualBrano();
    const bool tabella = brano.contains(QLatin1String("</table>"), Qt::CaseInsensitive);
    const bool haBrano = !q->TestoVuoto(cQuesito::CampoBrano), haHint = !q->TestoVuoto(cQuesito::CampoHint);
    cmdLeggiBrano->setVisible(!tabella && (haBrano || haHint || !q->TestoVuoto(cQuesito::CampoImmagine)));
    cmdLeggiBrano->setText(haBrano  ? QStringLiteral("F5 - Leggi Brano")
                           : haHint ? QStringLiteral("F5 - Spiegazione")
                                    : QStringLiteral("F5 - Immagine"));

    lbDifficolta->setText(cTestInCorso::TestoDifficolta(q->Difficolta));
    if (q->Difficolta == 1)
        coloreTesto(lbDifficolta, RGB(0, 192, 0));
    else if (q->Difficolta == 2)
        coloreTesto(lbDifficolta, RGB(192, 192, 0));
    else if (q->Difficolta == 3)
        coloreTesto(lbDifficolta, RGB(192, 0, 0));

    const QString descrizione = q->VisualDescrizione();
    LunghezzaTesto = int(descrizione.size());
    lbArgomento->setText(q->Argomento() ? q->Argomento()->Descrizione : QString());
    lbArgomento->adjustSize();

    QFont f = lbQuesito->font();
    if (descrizione.contains(QLatin1String("</pre>"), Qt::CaseInsensitive)) {
        lbQuesito->setText(perEtichetta(senzaPre(q->VisualDescrizioneSaveSpaces())));
        f.setFamily(QStringLiteral("Lucida Console"));
        f.setStyleHint(QFont::Monospace);
        lvTabella->hide();
        txtDomandaParte2->hide();
    } else if (!tabella) {
        lbQuesito->setText(perEtichetta(descrizione));
        f.setFamily(QStringLiteral("Verdana"));
        f.setStyleHint(QFont::SansSerif);
        lvTabella->hide();
        txtDomandaParte2->hide();
    } else {
        lbQuesito->setText(
            perEtichetta(CVDelimitedStr(brano, QStringLiteral("<p>"), QStringLiteral("</p>"), false)));
        f.setFamily(QStringLiteral("Verdana"));
        f.setStyleHint(QFont::SansSerif);
        txtDomandaParte2->setPlainText(perEtichetta(descrizione));
        RiempiTabella(brano);
        lvTabella->show();
        txtDomandaParte2->show();
    }
    lbQuesito->setFont(f);
    ImpostaCaratteri();
    PosizionaTabella();

    for (int i = 0; i < 5; ++i) {
        QString t = q->VisualRisposta(i + 1);
        if (t.contains(QLatin1String("<pre>"), Qt::CaseInsensitive))
            t = senzaPre(t).replace(QLatin1String(" "), QLatin1String("      "));
        lbRisposta[i]->setText(perEtichetta(t));
    }
    int punti = 99;
    for (int i = 0; i < 5; ++i)
        punti = qMin(punti, DimensioneRisposta(i));
    ImpostaDimensioneRisposte(punti);
    AggiornaErrata();

    if (q->Difficolta == 9)
        ModFinestre::MsgBox(cTestInCorso::TestoAnnullato(*q), QStringLiteral("Quesito annullato"),
                            ModFinestre::Icona::Informazione);
}

void frmMain::DaiRisposta(int indice) {
    if (m_chiuso || !m_test.Corrente()) return;
    timUI->stop();
    for (int j = 0; j < 5; ++j)
        ColoraRisposta(j, j == indice ? 2 : 0);
    m_test.Rispondi(indice);
    const auto q = m_test.Corrente();
    frmMessage esito(this, q->RispostaCorretta, q->RispostaData);
    ModFinestre::EseguiDialogo(esito);
    ProssimoQuesito(false);
}

void frmMain::AggiornaTempo(bool iniziale) {
    lbTempo->setText(m_tempo.Testo());
    lbTempo->adjustSize();
    if (!iniziale && m_tempo.OreResidue == 0 && m_tempo.MinutiResidui == 0 && m_tempo.SecondiResidui == 0) {
        timCountDown->stop();
        ModFinestre::MsgBox(QStringLiteral("\r\n!!! TEMPO SCADUTO !!!\r\n \r\n"),
                            QStringLiteral("Attenzione!"), ModFinestre::Icona::Errore);
    }
}

void frmMain::AggiornaErrata() {
    const bool segnata = m_test.Segnato();
    lbDaRipetere->setText(segnata ? QStringLiteral("Questa domanda è contrassegnata come \"ERRATA\".")
                                  : QString());
    cmdAddRipetere->setText(
        segnata ? QStringLiteral("Clicca qui per rimuoverla dalla lista")
                : QStringLiteral("Clicca qui per contrassegnare questo quesito come \"ERRATO\""));
    cmdAddRipetere->setGeometry(Px(30), Px(segnata ? 750 : 30), Px(1725), Px(segnata ? 795 : 1515));
}

void frmMain::RispondiDopo() {
    const Colore prima = cmdRispDopo->Sfondo();
    cmdRispDopo->ImpostaSfondo(RGB(0, 255, 0));
    cmdRispDopo->repaint();
    QCoreApplication::processEvents();
    QThread::msleep(250);
    cmdRispDopo->ImpostaSfondo(prima);
    QCoreApplication::processEvents();
    ProssimoQuesito(false);
}

void frmMain::LeggiBrano() {
    const auto q = m_test.Corrente();
    if (!q) return;
    timUI->stop();
    if (!q->TestoVuoto(cQuesito::CampoBrano) || !q->TestoVuoto(cQuesito::CampoHint)) {
        frmBrano f(q, this);
        ModFinestre::EseguiDialogo(f);
    } else if (!q->TestoVuoto(cQuesito::CampoImmagine)) {
        frmImmagineDyn f(q, this);
        ModFinestre::EseguiDialogo(f);
    }
    timUI->start();
}

void frmMain::MostraRispostaCorretta() {
    if (const auto q = m_test.Corrente())
        ModFinestre::MsgBox(cTestInCorso::TestoRispostaCorretta(*q), QStringLiteral("tormiquestquiz"),
                            ModFinestre::Icona::Informazione);
}

void frmMain::AddRipetere() {
    m_test.CambiaSegno();
    AggiornaErrata();
}

void frmMain::Salva() {
    ModFinestre::cDialogoFile d = PreparaDialogoSessione();
    d.salva = true;
    d.titolo = QStringLiteral("Registra sessione");
    const QString nome = ModFinestre::DialogoFile(this, d);
    if (!nome.isEmpty()) ModSessione::SalvaSessione(nome, m_test.Posizione);
}

void frmMain::Completato() {
    timUI->stop();
    ModFinestre::MsgBox(m_test.Riepilogo(), QStringLiteral("tormiquestquiz"), ModFinestre::Icona::Avviso);
    m_chiuso = true;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void frmMain::closeEvent(QCloseEvent* e) {
    m_chiuso = true;
    timUI->stop();
    timCountDown->stop();
    // The test, the bank and the statistics file go with the window.
    m_test = cTestInCorso(nullptr, nullptr, false);
    gRecordBase.reset();
    gDocumento.reset();
    gQuesiti.reset();
    gTema.reset();
    e->accept();
    if (MostraSchermataIniziale)
        QMetaObject::invokeMethod(qApp, MostraSchermataIniziale, Qt::QueuedConnection);
}

void frmMain::MostraMassimizzata() {
    if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
    showMaximized();
}

bool frmMain::TastoGestito(int tasto, Qt::KeyboardModifiers modificatori) {
    const qint32 risposte = gDocumento ? gDocumento->NumRisposte() : 4;
    const bool senza = (modificatori & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    switch (tasto) {
    case Qt::Key_A:
    case Qt::Key_B:
    case Qt::Key_C:
        DaiRisposta(tasto - Qt::Key_A);
        return true;
    case Qt::Key_D:
        if (risposte < 4) return false;
        DaiRisposta(3);
        return true;
    case Qt::Key_E:
        if (risposte < 5) return false;
        DaiRisposta(4);
        return true;
    case Qt::Key_F3:
        if (!senza) return false;
        RispondiDopo();
        return true;
    case Qt::Key_F5:
        if (!senza || cmdLeggiBrano->isHidden()) return false;
        LeggiBrano();
        return true;
    default:
        return false;
    }
}

bool frmMain::eventFilter(QObject* oggetto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && !m_chiuso) {
        auto* w = qobject_cast<QWidget*>(oggetto);
        if (w && w->window() == this && !QApplication::activeModalWidget()) {
            const auto* k = static_cast<QKeyEvent*>(evento);
            if (TastoGestito(k->key(), k->modifiers())) return true;
        }
    }
    if (evento->type() == QEvent::MouseButtonRelease && !m_chiuso) {
        const auto* m = static_cast<QMouseEvent*>(evento);
        for (int i = 0; i < 5; ++i)
            if (oggetto == picBoxRisposta[i] && m->button() == Qt::LeftButton &&
                picBoxRisposta[i]->rect().contains(m->position().toPoint())) {
                DaiRisposta(i);
                return true;
            }
    }
    return QWidget::eventFilter(oggetto, evento);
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
        sfondo(picBoxRisposta[i], daQt(picBoxRisposta[0]->palette().color(QPalette::Window)));
        coloreTesto(lbRisposta[i], daQt(coloreTestoDi(lbRisposta[0])));
        m_colori[i][2] = m_colori[0][2];
        m_colori[i][3] = m_colori[0][3];
        lbRisposta[i]->setGeometry(px(d.lbRisposta[i]));
        lbLetter[i]->setText(QString(QChar(u'A' + i)));
        if (piccolo) lbLetter[i]->move(lbLetter[i]->x(), 0);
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
            riga->setText(c, perEtichetta(ModVisualFix::VisualFix(t.righe[r][c], false)));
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
    if (attuali[0] != c[0]) sfondo(picRispSide[i], c[0]);
    if (attuali[1] != c[1]) coloreTesto(lbLetter[i], c[1]);
    if (attuali[2] != c[2]) sfondo(picBoxRisposta[i], c[2]);
    if (attuali[3] != c[3]) coloreTesto(lbRisposta[i], c[3]);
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
    sfondo(this, t->Color_Background);
    sfondo(picErrata, t->Color_Background);
    coloreTesto(lbArgomento, t->Color_Argomento);
    sfondo(picSide, t->Color_LeftBand);
    sfondo(picStatDomanda, t->Color_LeftBand);
    coloreTesto(lbQuesito, t->Color_QuestionFore);
    sfondo(picTop, t->Color_TopB_Background);
    coloreTesto(lbLogoTQ, t->Color_TopB_Logo);
    coloreTesto(lbContaRisposte, t->Color_TopB_Counter);
    coloreTesto(lbNumero, t->Color_TopB_NumeroDom);
    if (t->Flag_DarkStats) {
        for (QLabel* l : {lbhdrVisual, lbhdrEsatte, lbnEsatte, lbhdrErrate, lbnErrate, lbHdrTempo, lbTempo})
            coloreTesto(l, ModLayout::Scurisci(daQt(coloreTestoDi(l))));
        cmdRispostaCorretta->ImpostaSfondo(ModLayout::Schiarisci(cmdRispostaCorretta->Sfondo()));
    }
    QPalette p = lvTabella->palette();
    p.setColor(QPalette::Base, ColoreQt(t->Color_Tab_Background));
    p.setColor(QPalette::Text, ColoreQt(t->Color_Tab_Foreground));
    lvTabella->setPalette(p);
    p = txtDomandaParte2->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Window));
    p.setColor(QPalette::Text, coloreTestoDi(lbQuesito));
    txtDomandaParte2->setPalette(p);
}
