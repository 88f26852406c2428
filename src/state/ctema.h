#pragma once

#include "common/colore.h"

#include <QString>
#include <memory>
#include <vector>

// One colour theme of the test window.
class cTema {
public:
    QString Chiave; // also the value kept in the settings store
    QString Nome;   // shown in the start screen's list
    Colore Color_Background = 0;
    Colore Color_LeftBand = 0;
    Colore Color_QuestionFore = 0;
    Colore Color_Argomento = 0;
    Colore Color_Tab_Background = 0;
    Colore Color_Tab_Foreground = 0;
    Colore Color_TopB_Background = 0;
    Colore Color_TopB_Logo = 0;
    Colore Color_TopB_Counter = 0;
    Colore Color_TopB_NumeroDom = 0;
    // Answer boxes: [state][side, letter, box, text]; state 0 normal, 1 pointed at, 2 chosen or correct.
    Colore Color_S0_AnswerSide = 0, Color_S0_AnswerLetter = 0, Color_S0_AnswerBox = 0,
           Color_S0_AnswerText = 0;
    Colore Color_S1_AnswerSide = 0, Color_S1_AnswerLetter = 0, Color_S1_AnswerBox = 0,
           Color_S1_AnswerText = 0;
    Colore Color_S2_AnswerSide = 0, Color_S2_AnswerLetter = 0, Color_S2_AnswerBox = 0,
           Color_S2_AnswerText = 0;
    bool Flag_DarkStats = false;
};

// The themes in list order, keyed by Chiave.
class cTemi {
public:
    std::shared_ptr<cTema> Item(qint32 posizione) const; // 1-based; null when missing
    std::shared_ptr<cTema> Item(const QString& chiave) const;
    qint32 Count() const { return qint32(m_voci.size()); }
    std::vector<std::shared_ptr<cTema>>::const_iterator begin() const { return m_voci.begin(); }
    std::vector<std::shared_ptr<cTema>>::const_iterator end() const { return m_voci.end(); }
    void Add(std::shared_ptr<cTema> tema) { m_voci.push_back(std::move(tema)); }
    void Clear() { m_voci.clear(); }

private:
    std::vector<std::shared_ptr<cTema>> m_voci;
};

namespace ModThemes {
// gTemi anew: "default", "bright", "dark", in this order.
void CostruisciTemi();
// A theme with that key and name, added to gTemi and returned for its colours to be set.
std::shared_ptr<cTema> NuovoTema(const QString& Chiave, const QString& Nome);
} // namespace ModThemes
