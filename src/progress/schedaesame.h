#pragma once

#include "exam/previsioneesame.h"

class QWidget;

// The "Esame" tab of the progress window: the score to expect today and on the exam date, in words,
// where the points are lost, the answering rule, the prediction week by week, and each exam simulation's
// prediction beside its result.
namespace ModSchedaEsame {

constexpr qint32 Settimane = 8;

// The tab on the bank in use, on the clock's day.
QWidget* Crea();
// The tab for a picture already worked out.
QWidget* Crea(const ModEsame::cQuadro& quadro, const QList<ModEsame::cSettimana>& andamento,
              const QList<ModEsame::cConfronto>& confronti);

} // namespace ModSchedaEsame
