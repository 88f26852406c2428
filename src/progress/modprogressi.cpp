#include "modprogressi.h"

namespace ModProgressi {

std::optional<qint32> Apri(QWidget*) {
    return std::nullopt;
}

} // namespace ModProgressi
