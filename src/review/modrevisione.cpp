#include "modrevisione.h"

namespace ModRevisione {

std::optional<qint64> Storico(QWidget*) {
    return std::nullopt;
}

std::optional<qint64> Rivedi(QWidget*, qint64) {
    return std::nullopt;
}

bool PreparaRipetizione(qint64) {
    return false;
}

} // namespace ModRevisione
