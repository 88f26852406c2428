#include "progress/vistacalendario.h"

#include "progress/calendario.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kLato = 13, kPasso = 16;    // a day's square and the distance between squares
constexpr int kSinistra = 34, kAlto = 20; // room for the weekday and month names
constexpr int kSettimaneEsame = 12;       // how far ahead an exam extends the map

const QColor kColori[] = {QColor(0xeb, 0xed, 0xf0), QColor(0x9b, 0xe9, 0xa8), QColor(0x40, 0xc4, 0x63),
                          QColor(0x30, 0xa1, 0x4e), QColor(0x21, 0x6e, 0x39)};
const QColor kEsame(0xd7, 0x30, 0x27);
} // namespace

cVistaCalendario::cVistaCalendario(QWidget* genitore) : QWidget(genitore) {
    setObjectName(QStringLiteral("picCalendario"));
    setAccessibleName(QStringLiteral("Calendario dello studio"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_oggi = QDate::currentDate();
}

void cVistaCalendario::ImpostaGiorni(const QMap<QDate, qint32>& giorni, const QDate& oggi) {
    m_giorni = giorni;
    m_oggi = oggi;
    m_massimo = 0;
    for (auto it = giorni.lowerBound(ModCalendario::Inizio(oggi)); it != giorni.cend() && it.key() <= oggi;
         ++it)
        m_massimo = std::max(m_massimo, it.value());
    Descrivi();
    updateGeometry();
    update();
}

void cVistaCalendario::ImpostaEsame(const QDate& esame) {
    m_esame = esame;
    Descrivi();
    updateGeometry();
    update();
}

QDate cVistaCalendario::PrimoLunedi() const {
    const QDate inizio = ModCalendario::Inizio(m_oggi);
    return inizio.addDays(1 - inizio.dayOfWeek());
}

QDate cVistaCalendario::Ultimo() const {
    if (m_esame.isValid() && m_esame > m_oggi && m_oggi.daysTo(m_esame) <= 7 * kSettimaneEsame)
        return m_esame;
    return m_oggi;
}

QRect cVistaCalendario::Cella(const QDate& giorno) const {
    if (!giorno.isValid() || giorno < ModCalendario::Inizio(m_oggi) || giorno > Ultimo()) return {};
    const int settimana = int(PrimoLunedi().daysTo(giorno) / 7);
    return {kSinistra + settimana * kPasso, kAlto + (giorno.dayOfWeek() - 1) * kPasso, kLato, kLato};
}

QDate cVistaCalendario::GiornoIn(const QPoint& punto) const {
    if (punto.x() < kSinistra || punto.y() < kAlto) return {};
    const int settimana = (punto.x() - kSinistra) / kPasso, riga = (punto.y() - kAlto) / kPasso;
    if (riga > 6) return {};
    const QDate giorno = PrimoLunedi().addDays(qint64(settimana) * 7 + riga);
    return Cella(giorno).contains(punto) ? giorno : QDate();
}

int cVistaCalendario::Livello(qint32 risposte) const {
    if (risposte <= 0 || m_massimo <= 0) return 0;
    return std::clamp(int(std::ceil(4.0 * risposte / m_massimo)), 1, 4);
}

QSize cVistaCalendario::sizeHint() const {
    const int settimane = int(PrimoLunedi().daysTo(Ultimo()) / 7) + 1;
    return {kSinistra + settimane * kPasso + 4, kAlto + 7 * kPasso + 4};
}

void cVistaCalendario::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    p.setPen(palette().color(QPalette::WindowText));
    for (int riga : {0, 2, 4})
        p.drawText(QRect(0, kAlto + riga * kPasso, kSinistra - 4, kLato), Qt::AlignRight | Qt::AlignVCenter,
                   italiano.dayName(riga + 1, QLocale::ShortFormat));
    int ultimaColonnaMese = -3;
    for (QDate d = ModCalendario::Inizio(m_oggi); d <= Ultimo(); d = d.addDays(1)) {
        const QRect r = Cella(d);
        // A month's name over the week that holds its first day, when there is room for it.
        if ((d.day() == 1 || d == ModCalendario::Inizio(m_oggi)) && r.x() - ultimaColonnaMese >= 2 * kPasso) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRect(r.x(), 0, 3 * kPasso, kAlto - 4), Qt::AlignLeft | Qt::AlignBottom,
                       italiano.monthName(d.month(), QLocale::ShortFormat));
            ultimaColonnaMese = r.x();
        }
        if (d > m_oggi) {
            // The days left to the exam: outlined, the exam day filled.
            p.setPen(QPen(d == m_esame ? kEsame : kColori[2], d == m_esame ? 2 : 1));
            p.setBrush(d == m_esame ? kEsame : Qt::transparent);
            p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
            continue;
        }
        p.setPen(d == m_oggi ? QPen(palette().color(QPalette::WindowText), 1) : Qt::NoPen);
        p.setBrush(kColori[Livello(m_giorni.value(d))]);
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    }
}

bool cVistaCalendario::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        const QDate d = GiornoIn(h->pos());
        if (!d.isValid()) {
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        const QString giorno =
            QLocale(QLocale::Italian, QLocale::Italy).toString(d, QStringLiteral("dddd d MMMM yyyy"));
        QString testo = giorno + QStringLiteral(": ") +
                        (d > m_oggi ? (d == m_esame ? QStringLiteral("esame") : QStringLiteral("da studiare"))
                                    : ModCalendario::Risposte(m_giorni.value(d)));
        QToolTip::showText(h->globalPos(), testo, this, Cella(d));
        return true;
    }
    return QWidget::event(e);
}

void cVistaCalendario::Descrivi() {
    // What the squares say, for those who cannot see them.
    QString testo = ModCalendario::TestoAnno(m_giorni, m_oggi);
    const QString esame = ModCalendario::TestoEsame(m_esame, m_oggi);
    if (!esame.isEmpty()) testo += QStringLiteral(". ") + esame;
    setAccessibleDescription(testo);
}

namespace ModVistaCalendario {

QWidget* Scheda(const QDate& oggi) {
    const ModCalendario::cCalendario c = ModCalendario::DellaBanca(oggi);
    auto* scheda = new QWidget;
    scheda->setObjectName(QStringLiteral("pagCalendario"));
    auto* layout = new QVBoxLayout(scheda);
    const auto etichetta = [&](const QString& nome, const QString& testo) {
        auto* l = new QLabel(testo);
        l->setObjectName(nome);
        l->setWordWrap(true);
        layout->addWidget(l);
        return l;
    };
    etichetta(QStringLiteral("lbSerie"), ModCalendario::TestoSerie(c.serie));
    etichetta(QStringLiteral("lbAnno"), ModCalendario::TestoAnno(c.giorni, oggi));
    etichetta(QStringLiteral("lbEsameCalendario"), QString())->hide();
    auto* vista = new cVistaCalendario;
    vista->ImpostaGiorni(c.giorni, oggi);
    layout->addWidget(vista, 0, Qt::AlignLeft);
    etichetta(QStringLiteral("lbLegenda"),
              QStringLiteral("Ogni quadrato è un giorno, più scuro con più risposte date; passa sopra un "
                             "quadrato per leggerne il numero."));
    layout->addStretch(1);
    return scheda;
}

void ImpostaEsame(QWidget* scheda, const QDate& esame) {
    auto* vista = scheda->findChild<cVistaCalendario*>(QStringLiteral("picCalendario"));
    auto* lb = scheda->findChild<QLabel*>(QStringLiteral("lbEsameCalendario"));
    if (!vista || !lb) return;
    vista->ImpostaEsame(esame);
    const QString testo = ModCalendario::TestoEsame(esame, vista->Oggi());
    lb->setText(testo);
    lb->setVisible(!testo.isEmpty());
}

} // namespace ModVistaCalendario
