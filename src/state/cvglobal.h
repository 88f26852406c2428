#pragma once

#include <QString>

// The shared utility object: text cutting for question texts and passage tables.
class CVGlobal {
public:
    void InitCorvale(); // makes this object the shared one

    // Characters Inizio..Fine, 1-based and both included; cut short at the end of the text.
    QString CVSubStr(const QString& Stringa, qint32 Inizio, qint32 Fine) const;
    // The text between the first LeftBound and the first RightBound after it; empty when either
    // is missing. An empty LeftBound means the start, an empty RightBound the end.
    QString CVDelimitedStr(const QString& Stringa, const QString& LeftBound, const QString& RightBound,
                           bool CaseSensitive) const;
};

// Shortcut on the shared object.
QString CVDelimitedStr(const QString& Stringa, const QString& LeftBound, const QString& RightBound,
                       bool CaseSensitive);
