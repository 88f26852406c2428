#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>

class cArgomento;
class cFonteTesti;

// One multiple-choice question. Its texts are held as the bank stores them, still encoded;
// only the Visual* properties give text fit for display. A loaded question reads its texts from
// the bank file when they are asked for.
class cQuesito {
public:
    enum Campo {
        CampoDescrizione,
        CampoNote,
        CampoBrano,
        CampoHint,
        CampoImmagine,
        CampoRisposta1,
        NumCampi = 10
    };

    qint32 Codice = 0;           // unique within a bank; the question's record number in the statistics
    qint32 IDGazzetta = 0;       // number in the official list
    qint32 RispostaCorretta = 0; // 1..5 = A..E
    qint32 RispostaData = 0;     // 0 = not answered
    qint32 Difficolta = 0;       // 1, 2, 3; 9 = officially annulled

    QByteArray Descrizione() const { return Testo(CampoDescrizione); }
    QByteArray Brano() const { return Testo(CampoBrano); }
    QByteArray Hint() const { return Testo(CampoHint); }
    QByteArray Note() const { return Testo(CampoNote); }
    QByteArray Immagine() const { return Testo(CampoImmagine); }
    void SetDescrizione(QByteArrayView t) { ImpostaTesto(CampoDescrizione, t); }
    void SetBrano(QByteArrayView t) { ImpostaTesto(CampoBrano, t); }
    void SetHint(QByteArrayView t) { ImpostaTesto(CampoHint, t); }
    void SetNote(QByteArrayView t) { ImpostaTesto(CampoNote, t); }
    void SetImmagine(QByteArrayView t) { ImpostaTesto(CampoImmagine, t); }

    // Lettera 1..5; anything else throws cErrore (subscript out of range).
    QByteArray Risposta(qint32 Lettera) const;
    void SetRisposta(qint32 Lettera, QByteArrayView testo);
    // The texts of two answers change places (1..5; anything else throws cErrore).
    void ScambiaRisposte(qint32 a, qint32 b);

    // Display texts: decoded, converted by VisualFix, blanks stripped.
    QString VisualDescrizione() const;
    QString VisualDescrizioneSaveSpaces() const;
    QString VisualNote() const;
    QString VisualHint() const;
    QString VisualBrano() const;
    QString VisualRisposta(qint32 Lettera) const;

    // Codice, Descrizione, RispostaCorretta, RispostaData, Difficolta, answers 1-5, IDGazzetta,
    // joined by NUL. Setting it assigns each piece that converts and leaves the rest alone.
    QByteArray Serial() const;
    void SetSerial(QByteArrayView serial);
    std::shared_ptr<cQuesito> GetClone() const;

    const std::shared_ptr<cArgomento>& Argomento() const { return m_argomento; }
    void SetArgomento(std::shared_ptr<cArgomento> a) { m_argomento = std::move(a); }

    // Puts the first nNumRisposte answers in random order; RispostaCorretta and RispostaData
    // follow their texts. At most five answers take part; fewer than two change nothing.
    void ShuffleAnswers(qint32 nNumRisposte);

    // The stored text, as the bank holds it.
    QByteArray Testo(Campo c) const;
    bool TestoVuoto(Campo c) const { return m_lunghezza[c] == 0; }
    void ImpostaTesto(Campo c, QByteArrayView testo);
    // The loader's way: the text lies in the bank file at that place. The file outlives the
    // question (both belong to the loaded bank, cDepositoQuesiti).
    void ImpostaFonte(const cFonteTesti* fonte, qint64 inizio);
    void ImpostaDalFile(Campo c, qint64 posizione, qint32 lunghezza);

    cQuesito() = default;
    cQuesito(const cQuesito&) = delete; // a copy could outlive the file its texts are read from
    cQuesito& operator=(const cQuesito&) = delete;

private:
    QString Visuale(Campo c, bool conservaSpazi) const;
    void Scambia(int a, int b);

    // Each text is a stretch either of the bank file, from the question's first line on (its bit
    // in m_nelFile set), or of m_propri, where texts set in memory lie one after another. Kept
    // small: a bank of a million questions holds a million of these.
    std::array<quint32, NumCampi> m_posizione{};
    std::array<qint32, NumCampi> m_lunghezza{};
    quint16 m_nelFile = 0;
    qint64 m_inizio = 0;
    const cFonteTesti* m_fonte = nullptr;
    std::unique_ptr<QByteArray> m_propri;
    std::shared_ptr<cArgomento> m_argomento;
};
