#include "grafici.h"

#include <QAbstractScrollArea>
#include <QAbstractTableModel>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>
#include <functional>

namespace ModGrafici {

QString percento(double quota) {
    return Italiano.toString(quota * 100, 'f', 1) + QStringLiteral(" %");
}
QString quando(qint64 millisecondi) {
    return Italiano.toString(QDateTime::fromMSecsSinceEpoch(millisecondi),
                             QStringLiteral("dd/MM/yyyy HH:mm"));
}
QString breve(const QString& t) {
    return t.size() <= 34 ? t : t.left(32).trimmed() + QStringLiteral("...");
}

QLabel* messaggio(const QString& testo, const char* nome) {
    auto* l = new QLabel(testo);
    l->setObjectName(QLatin1String(nome));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    l->setAccessibleName(testo);
    l->setFocusPolicy(Qt::TabFocus); // a screen reader user reaches the sentence with Tab
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setFont(f);
    return l;
}

QTableView* tabella(const char* nome, const QString& accessibile, const QStringList& intestazioni, int righe,
                    cModello::Testo testo, QList<int> aSinistra) {
    auto* t = new QTableView;
    t->setObjectName(QLatin1String(nome));
    t->setAccessibleName(accessibile);
    t->setModel(new cModello(intestazioni, righe, std::move(testo), std::move(aSinistra), t));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setAlternatingRowColors(true);
    t->setTabKeyNavigation(false); // Tab leaves the table, the arrows move in it
    t->setWordWrap(false);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->horizontalHeader()->setStretchLastSection(false);
    t->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    t->horizontalHeader()->setMinimumSectionSize(40);
    t->horizontalHeader()->setResizeContentsPrecision(50); // widths from the first rows, not all of them
    t->resizeColumnsToContents();
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    t->setTextElideMode(Qt::ElideMiddle);
    return t;
}

QChartView* vista(QChart* grafico, const char* nome, const QString& accessibile) {
    grafico->setAnimationOptions(QChart::NoAnimation);
    grafico->legend()->setAlignment(Qt::AlignBottom);
    grafico->setMargins(QMargins(4, 4, 4, 4));
    auto* v = new QChartView(grafico);
    v->setObjectName(QLatin1String(nome));
    v->setAccessibleName(accessibile);
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumSize(280, 200);
    v->setFocusPolicy(Qt::NoFocus); // the table beside it holds the same numbers for the keyboard
    return v;
}

QLineSeries* punti(const QString& nome, const QColor& colore, qreal dimensione) {
    auto* s = new QLineSeries;
    s->setName(nome);
    s->setPen(Qt::NoPen);
    s->setPointsVisible(true);
    s->setMarkerSize(dimensione);
    s->setColor(colore);
    s->setBrush(colore);
    return s;
}

QDateTimeAxis* asseTempo(qint64 minimo, qint64 massimo) {
    constexpr qint64 Giorno = 86400000;
    auto* a = new QDateTimeAxis;
    const qint64 durata = massimo - minimo;
    a->setFormat(durata < Giorno         ? QStringLiteral("HH:mm")
                 : durata < 300 * Giorno ? QStringLiteral("dd/MM")
                                         : QStringLiteral("MM/yyyy"));
    a->setTitleText(durata < Giorno ? QStringLiteral("Ora (%1)").arg(quando(minimo).left(10))
                                    : QStringLiteral("Data"));
    a->setTickCount(5);
    const qint64 margine = qMax<qint64>(durata / 20, 5 * 60000);
    a->setRange(QDateTime::fromMSecsSinceEpoch(minimo - margine),
                QDateTime::fromMSecsSinceEpoch(massimo + margine));
    return a;
}

QValueAxis* asseValori(const QString& titolo, double minimo, double massimo) {
    auto* a = new QValueAxis;
    a->setTitleText(titolo);
    a->setRange(minimo, massimo);
    a->applyNiceNumbers();
    a->setLabelFormat(a->max() - a->min() < 5 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
    return a;
}

void aggiungi(QChart* grafico, QXYSeries* serie, QAbstractAxis* x, QAbstractAxis* y) {
    if (serie->count() == 0) {
        delete serie;
        return;
    }
    grafico->addSeries(serie);
    serie->attachAxis(x);
    serie->attachAxis(y);
}

void barre(QChart* grafico, QAbstractBarSeries* serie, const QList<QBarSet*>& insiemi,
           const QStringList& categorie, QValueAxis* valori) {
    const bool orizzontali = qobject_cast<QHorizontalBarSeries*>(serie) != nullptr;
    serie->append(insiemi);
    grafico->addSeries(serie);
    auto* asse = new QBarCategoryAxis;
    asse->append(categorie);
    // A line of text per topic: a smaller type keeps fifteen topics readable in a chart of 1024x768.
    QFont f = asse->labelsFont();
    f.setPointSizeF(qMin(f.pointSizeF(), 7.5));
    asse->setLabelsFont(f);
    grafico->addAxis(asse, orizzontali ? Qt::AlignLeft : Qt::AlignBottom);
    grafico->addAxis(valori, orizzontali ? Qt::AlignBottom : Qt::AlignLeft);
    serie->attachAxis(asse);
    serie->attachAxis(valori);
    if (insiemi.size() == 1) grafico->legend()->hide();
}

namespace {
class cAffiancati : public QSplitter {
public:
    cAffiancati(int quota, int quotaSopra)
        : QSplitter(Qt::Horizontal), m_quota(quota), m_quotaSopra(quotaSopra) {}

protected:
    void resizeEvent(QResizeEvent* e) override {
        // Below this width a chart beside a table cuts both.
        constexpr int Larghezza = 1200;
        const Qt::Orientation o = e->size().width() >= Larghezza ? Qt::Horizontal : Qt::Vertical;
        if (o != orientation()) {
            setOrientation(o);
            const int tutto = o == Qt::Horizontal ? e->size().width() : e->size().height();
            const int quota = o == Qt::Horizontal ? m_quota : m_quotaSopra;
            setSizes({tutto * quota / 100, tutto * (100 - quota) / 100});
            // Two charts one above the other in a half that is short: side by side.
            for (int i = 0; i < count(); ++i)
                if (widget(i)->property("affiancabile").toBool())
                    if (auto* l = qobject_cast<QBoxLayout*>(widget(i)->layout()))
                        l->setDirection(o == Qt::Horizontal ? QBoxLayout::TopToBottom
                                                            : QBoxLayout::LeftToRight);
        }
        QSplitter::resizeEvent(e);
    }

private:
    int m_quota, m_quotaSopra;
};
} // namespace

QSplitter* affianca(QWidget* sinistra, QWidget* destra, int quotaSinistra, int quotaSopra) {
    auto* s = new cAffiancati(quotaSinistra, quotaSopra);
    s->addWidget(sinistra);
    s->addWidget(destra);
    s->setStretchFactor(0, quotaSinistra);
    s->setStretchFactor(1, 100 - quotaSinistra);
    s->setSizes({quotaSinistra * 10, (100 - quotaSinistra) * 10}); // scaled to the window
    s->setChildrenCollapsible(false);
    return s;
}

QWidget* colonna(std::initializer_list<QWidget*> figli) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    bool soloGrafici = figli.size() > 1;
    for (QWidget* f : figli) {
        l->addWidget(f, qobject_cast<QAbstractScrollArea*>(f) ? 1 : 0);
        soloGrafici = soloGrafici && qobject_cast<QChartView*>(f); // tables keep their width for names
    }
    w->setProperty("affiancabile", soloGrafici);
    return w;
}

} // namespace ModGrafici
