#pragma once

#include <QtGlobal>

// The daily review scheduled by memory ("Ripasso del giorno").
namespace ModRipasso {

// The questions of that topic (0: all) whose predicted recall today is below the target retention.
qint32 DaRipassareOggi(qint32 argomento);
// The extraction for the order "Ripasso del giorno", in place of the specified one: gDocumento,
// gRecordBase and gQuesiti as EstraiQuesiti leaves them.
void EstraiRipasso();

} // namespace ModRipasso
