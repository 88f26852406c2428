#include "modstampa.h"

namespace ModStampa {

bool StampaTest(QWidget*) {
    return false;
}

} // namespace ModStampa
