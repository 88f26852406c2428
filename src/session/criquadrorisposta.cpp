#include "criquadrorisposta.h"

#include <QAccessibleWidget>

namespace {
class cRiquadroAccessibile : public QAccessibleWidget {
public:
    explicit cRiquadroAccessibile(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {
        addControllingSignal(QStringLiteral("Premuto()"));
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& azione) override {
        if (azione == pressAction() && widget()->isVisible())
            emit static_cast<cRiquadroRisposta*>(widget())->Premuto();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* fabbrica(const QString& classe, QObject* oggetto) {
    if (classe == QLatin1String("cRiquadroRisposta") && oggetto && oggetto->isWidgetType())
        return new cRiquadroAccessibile(static_cast<QWidget*>(oggetto));
    return nullptr;
}
} // namespace

void cRiquadroRisposta::RegistraAccessibilita() {
    static bool fatto = false;
    if (fatto) return;
    fatto = true;
    QAccessible::installFactory(fabbrica);
}
