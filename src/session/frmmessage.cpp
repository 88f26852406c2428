#include "frmmessage.h"

#include "bank/cquesito.h"
#include "common/cartella.h"
#include "common/finestre.h"
#include "session/ctestincorso.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

using ModFinestre::Px;

namespace {
void fissa(QDialog& d, int larghezza, int altezza, const QString& titolo) {
    d.setWindowTitle(titolo);
    d.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint);
    d.setFixedSize(Px(larghezza), Px(altezza));
}

void alCentro(QWidget& w) {
    if (const QScreen* s = QGuiApplication::primaryScreen())
        w.move(s->availableGeometry().center() - w.rect().center());
}
} // namespace

frmMessage::frmMessage(QWidget* MainForm, qint32 RispostaCorretta, qint32 RispostaData)
    : QDialog(MainForm), m_mainForm(MainForm) {
    setObjectName(QStringLiteral("frmMessage"));
    ModFinestre::PreparaCaratteri();
    fissa(*this, 2595, 1575, QStringLiteral("Esito risposta"));
    picBand = new QFrame(this);
    picBand->setObjectName(QStringLiteral("picBand"));
    picBand->setGeometry(Px(-390), Px(150), Px(5295), Px(495));
    picBand->setAutoFillBackground(true);
    lbRiga1 = new QLabel(picBand);
    lbRiga1->setObjectName(QStringLiteral("lbRiga1"));
    lbRiga1->setFont(ModFinestre::Carattere(QStringLiteral("Tahoma"), 14.25, true));
    lbRiga2 = new QLabel(this);
    lbRiga2->setObjectName(QStringLiteral("lbRiga2"));
    lbRiga2->setFont(ModFinestre::Carattere(QStringLiteral("Tahoma"), 8.25, true));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Px(600), Px(1110), Px(1365), Px(345));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    const bool esatta = RispostaData == RispostaCorretta;
    QPalette p = picBand->palette();
    p.setColor(QPalette::Window, esatta ? QColor(192, 255, 192) : QColor(255, 32, 32));
    p.setColor(QPalette::WindowText, Qt::black);
    picBand->setPalette(p);
    lbRiga1->setText(esatta ? QStringLiteral("Risposta esatta!") : QStringLiteral("Risposta errata!"));
    lbRiga2->setText(esatta ? QString()
                            : QStringLiteral("La risposta corretta è la '") +
                                  cTestInCorso::Lettera(RispostaCorretta) + QStringLiteral("'"));
    lbRiga1->adjustSize();
    lbRiga1->move(Px(540), Px(60));
    lbRiga2->adjustSize();
    lbRiga2->move(Px(90), Px(750));
    // As wide as the fonts that stand in for the design's need: the first line with the margin it has
    // on the left on its right too, and the caption beside the title bar's buttons.
    const int margine = Px(540 - 390);
    const QFont titolo = QApplication::font("QMdiSubWindowTitleBar");
    const int larghezza =
        std::max({Px(2595), lbRiga1->width() + 2 * margine, lbRiga2->x() * 2 + lbRiga2->width(),
                  QFontMetrics(titolo).horizontalAdvance(windowTitle()) + 120});
    if (larghezza > width()) {
        setFixedSize(larghezza, height());
        picBand->resize(qMax(picBand->width(), larghezza + Px(390) * 2), picBand->height());
        cmdOK->move((larghezza - cmdOK->width()) / 2, cmdOK->y());
    }
}

void frmMessage::showEvent(QShowEvent* e) {
    if (m_mainForm) {
        const QRect r = m_mainForm->frameGeometry();
        move(r.left() + Px(100), r.top() + Px(3200));
    }
    QDialog::showEvent(e);
}

void frmMessage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

frmBrano::frmBrano(std::shared_ptr<cQuesito> Quesito, QWidget* genitore) : QDialog(genitore) {
    setObjectName(QStringLiteral("frmBrano"));
    ModFinestre::PreparaCaratteri();
    fissa(*this, 8745, 5340, QStringLiteral("Brano / Spiegazione"));
    txtTesto = new QPlainTextEdit(this);
    txtTesto->setObjectName(QStringLiteral("txtTesto"));
    txtTesto->setGeometry(Px(60), Px(90), Px(8595), Px(4695));
    txtTesto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdChiudi = new QPushButton(QStringLiteral("ESC - Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdChiudi->setGeometry(Px(7020), Px(4860), Px(1665), Px(435));
    cmdChiudi->setAutoDefault(false);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);

    QString t;
    if (Quesito && !Quesito->TestoVuoto(cQuesito::CampoHint)) {
        t = Quesito->VisualHint() + QStringLiteral("\r\n\r\n");
        setWindowTitle(QStringLiteral("Spiegazione"));
    }
    if (Quesito && !Quesito->TestoVuoto(cQuesito::CampoBrano)) {
        t += Quesito->VisualBrano();
        setWindowTitle(QStringLiteral("Brano"));
    }
    txtTesto->setPlainText(t.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    alCentro(*this);
}

frmImmagineDyn::frmImmagineDyn(std::shared_ptr<cQuesito> Quesito, QWidget* genitore) : QDialog(genitore) {
    setObjectName(QStringLiteral("frmImmagineDyn"));
    ModFinestre::PreparaCaratteri();
    setWindowTitle(QStringLiteral("Immagine"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    picImg = new QLabel(this);
    picImg->setObjectName(QStringLiteral("picImg"));
    picImg->setGeometry(Px(60), Px(60), Px(4080), Px(4500));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdChiudi->setGeometry(Px(90), 0, Px(1665), Px(435));
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);

    // A missing or unreadable picture leaves an empty area of the design size.
    QPixmap immagine;
    if (Quesito &&
        immagine.load(PercorsoProgramma(QStringLiteral("img/dom%1.gif").arg(Quesito->IDGazzetta)))) {
        picImg->setPixmap(immagine);
        picImg->resize(immagine.size());
    }
    picImg->setAccessibleName(QStringLiteral("Immagine del quesito"));
    Dimensiona();
}

void frmImmagineDyn::Dimensiona() {
    const int w = ModFinestre::Twips(picImg->width());
    const int larghezza = w < 1800 ? 2040 : w + 240;
    const int altezza = ModFinestre::Twips(cmdChiudi->height()) + ModFinestre::Twips(picImg->height()) + 800;
    setFixedSize(Px(larghezza), Px(altezza));
    cmdChiudi->move(cmdChiudi->x(), Px(altezza) - cmdChiudi->height() - Px(600));
}

void frmImmagineDyn::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Dimensiona();
}

frmTasti::frmTasti(QWidget* genitore) : QDialog(genitore) {
    setObjectName(QStringLiteral("frmTasti"));
    setWindowTitle(QStringLiteral("Tasti del test"));
    auto* griglia = new QGridLayout(this);
    const QStringList righe[] = {
        {QStringLiteral("A, B, C, D, E"), QStringLiteral("rispondere con quella lettera")},
        {QStringLiteral("F3"), QStringLiteral("rispondere dopo: il quesito torna alla fine")},
        {QStringLiteral("F4"),
         QStringLiteral("contrassegnare il quesito come errato, o togliere il contrassegno")},
        {QStringLiteral("F5"), QStringLiteral("leggere il brano, la spiegazione o l'immagine")},
        {QStringLiteral("F6"), QStringLiteral("vedere la risposta corretta")},
        {QStringLiteral("Ctrl+S"),
         QStringLiteral("registrare la sessione, per riprendere il test più tardi")},
        {QStringLiteral("Tab, Spazio"), QStringLiteral("scegliere un pulsante e premerlo")},
        {QStringLiteral("Esc"), QStringLiteral("interrompere il test")},
        {QStringLiteral("F1"), QStringLiteral("questo elenco")}};
    int r = 0;
    for (const QStringList& riga : righe) {
        auto* tasto = new QLabel(riga[0], this);
        QFont f = tasto->font();
        f.setBold(true);
        tasto->setFont(f);
        griglia->addWidget(tasto, r, 0);
        griglia->addWidget(new QLabel(riga[1], this), r, 1);
        ++r;
    }
    auto* chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    chiudi->setObjectName(QStringLiteral("cmdChiudi"));
    chiudi->setDefault(true);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::accept);
    griglia->addWidget(chiudi, r, 1, Qt::AlignRight);
}
