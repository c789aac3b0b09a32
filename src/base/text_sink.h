#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <string>

// Where a text is written, piece by piece. The writers of the program's texts
// (a tree node's key and text, a formatted date) are templates over the sink:
// the window asks for a QString, while the search and the report read a
// million texts as Latin-1 bytes without making a QString for any of them.
// append() gives false when the sink cannot take the piece; the writer then
// stops, and the caller writes the text again into a QStringSink.

class QStringSink {
public:
    explicit QStringSink(QString& out) : out_(out) {}
    bool append(QLatin1StringView text)
    {
        out_.append(text);
        return true;
    }
    bool append(QStringView text)
    {
        out_.append(text);
        return true;
    }
    bool append(char c)
    {
        out_.append(QLatin1Char(c));
        return true;
    }

private:
    QString& out_;
};

// Latin-1 bytes; refuses a character beyond Latin-1 (appending nothing of it).
class Latin1Sink {
public:
    explicit Latin1Sink(std::string& out) : out_(out) {}
    bool append(QLatin1StringView text)
    {
        out_.append(text.data(), std::size_t(text.size()));
        return true;
    }
    bool append(QStringView text)
    {
        for (const QChar c : text)
            if (c.unicode() > 0xFF)
                return false;
        const std::size_t at = out_.size();
        out_.resize(at + std::size_t(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i)
            out_[at + std::size_t(i)] = char(text[i].unicode());
        return true;
    }
    bool append(char c)
    {
        out_.push_back(c);
        return true;
    }

private:
    std::string& out_;
};
