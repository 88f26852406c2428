#include "modesame.h"

namespace ModEsame {

std::optional<qint64> Simulazione(QWidget*) {
    return std::nullopt;
}

bool RiprendiSeEsame(QWidget*, const QString&, std::optional<qint64>&) {
    return false;
}

} // namespace ModEsame
