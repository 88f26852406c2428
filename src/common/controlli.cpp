#include "controlli.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace ModControlli {

void Dimensiona(QWidget& w, int larghezza, int altezza) {
    QSize s(larghezza, altezza);
    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        s = s.boundedTo(schermo->availableGeometry().size() * 0.95);
    w.resize(s);
}

QPushButton* Pulsante(QWidget* genitore, const char* nome, const QString& testo, const QString& suggerimento) {
    auto* b = new QPushButton(testo, genitore);
    b->setObjectName(QLatin1String(nome));
    b->setAccessibleName(QString(testo).remove(u'&'));
    if (!suggerimento.isEmpty()) b->setToolTip(suggerimento);
    return b;
}

QLabel* Etichetta(QWidget* genitore, const char* nome, const QString& testo) {
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(QLatin1String(nome));
    l->setTextFormat(Qt::PlainText);
    return l;
}

void Evidenzia(QWidget* w, double scala) {
    QFont f = w->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * scala);
    w->setFont(f);
}

void FuocoEvidente(QWidget& finestra) {
    finestra.setStyleSheet(finestra.styleSheet() +
                           // The frame is always there, unseen without focus: the text keeps its room.
                           QStringLiteral("QRadioButton, QCheckBox { border: 2px solid transparent;"
                                          " border-radius: 3px; padding: 1px 3px; }"
                                          " QRadioButton:focus, QCheckBox:focus { border-color: %1; }"
                                          " QAbstractItemView:focus { border: 2px solid %1; }")
                               .arg(QLatin1String(ColoreFuoco)));
}

} // namespace ModControlli
