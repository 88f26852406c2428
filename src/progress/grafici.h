#pragma once

#include <QAbstractTableModel>
#include <QLocale>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QAbstractAxis;
class QAbstractBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QColor;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QSplitter;
class QTableView;
class QValueAxis;
class QWidget;
class QXYSeries;

// The pieces the progress window's tabs are made of: charts, their axes, tables of the same numbers.
namespace ModGrafici {

inline const QLocale Italiano{QLocale::Italian, QLocale::Italy};

// A table whose texts are made when shown: ten thousand tests would otherwise be eighty thousand
// items made before the window opens.
class cModello : public QAbstractTableModel {
public:
    using Testo = std::function<QString(int riga, int colonna)>;
    cModello(const QStringList& intestazioni, int righe, Testo testo, QList<int> aSinistra, QObject* genitore)
        : QAbstractTableModel(genitore), m_intestazioni(intestazioni), m_righe(righe),
          m_testo(std::move(testo)), m_aSinistra(std::move(aSinistra)) {}
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : m_righe; }
    int columnCount(const QModelIndex& p = {}) const override {
        return p.isValid() ? 0 : int(m_intestazioni.size());
    }
    QVariant data(const QModelIndex& i, int ruolo) const override {
        if (!i.isValid()) return {};
        if (ruolo == Qt::DisplayRole || ruolo == Qt::AccessibleTextRole) return m_testo(i.row(), i.column());
        // Words a narrow column cuts are read whole by pointing at them.
        if (ruolo == Qt::ToolTipRole && m_aSinistra.contains(i.column())) return m_testo(i.row(), i.column());
        if (ruolo == Qt::TextAlignmentRole)
            return int((m_aSinistra.contains(i.column()) ? Qt::AlignLeft : Qt::AlignRight) |
                       Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int sezione, Qt::Orientation o, int ruolo) const override {
        if (o == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= 0 &&
            sezione < m_intestazioni.size())
            return m_intestazioni[sezione];
        return QAbstractTableModel::headerData(sezione, o, ruolo);
    }

private:
    QStringList m_intestazioni;
    int m_righe;
    Testo m_testo;
    QList<int> m_aSinistra;
};

QString percento(double quota);
QString quando(qint64 millisecondi);
// Long topic names would squeeze the bars: the axis shows the start, the table the whole name.
QString breve(const QString& t);
QLabel* messaggio(const QString& testo, const char* nome);
// `aSinistra`: the columns of words; numbers align right. The first column takes the room left.
QTableView* tabella(const char* nome, const QString& accessibile, const QStringList& intestazioni, int righe, cModello::Testo testo, QList<int> aSinistra = {0});
QChartView* vista(QChart* grafico, const char* nome, const QString& accessibile);
// Points without a line between them: one item draws them all (a scatter series makes an item per point).
QLineSeries* punti(const QString& nome, const QColor& colore, qreal dimensione = 7);
// A span of days shows dates; tests of one day show their times. A little room at both ends keeps
// the first and last points off the edges.
QDateTimeAxis* asseTempo(qint64 minimo, qint64 massimo);
QValueAxis* asseValori(const QString& titolo, double minimo, double massimo);
// A series with points joins the chart on those axes; an empty one is dropped (no legend entry for nothing).
void aggiungi(QChart* grafico, QXYSeries* serie, QAbstractAxis* x, QAbstractAxis* y);
// Bars of these sets over the categories (horizontal bars: categories upwards on the left), their values
// on an axis from 0.
void barre(QChart* grafico, QAbstractBarSeries* serie, const QList<QBarSet*>& insiemi, const QStringList& categorie, QValueAxis* valori);
// Side by side in a wide window, one above the other in a narrow one (1024x768), so that the chart's
// labels and the table's columns keep their room.
QSplitter* affianca(QWidget* sinistra, QWidget* destra, int quotaSinistra = 55, int quotaSopra = 55);
// Widgets one above the other; charts and tables share the height, labels and buttons take theirs.
// Charts alone go side by side when `affianca` puts its halves one above the other.
QWidget* colonna(std::initializer_list<QWidget*> figli);

} // namespace ModGrafici
