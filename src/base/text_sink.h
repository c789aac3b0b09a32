#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <cstring>
#include <memory>
#include <string_view>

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

// Latin-1 bytes in a buffer of its own; refuses a character beyond Latin-1
// (appending nothing of it). The search and the report write a million short
// pieces into one: a piece of up to sixteen bytes is copied in place, without
// a call.
class Latin1Sink {
public:
    Latin1Sink() = default;
    Latin1Sink(const Latin1Sink&) = delete;
    Latin1Sink& operator=(const Latin1Sink&) = delete;

    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_.get(), size_}; }
    void clear() { size_ = 0; }
    // Back to an earlier size, dropping what came after.
    void truncate(std::size_t size) { size_ = size < size_ ? size : size_; }
    void reserve(std::size_t bytes)
    {
        if (bytes > capacity_)
            grow(bytes);
    }

    bool append(QLatin1StringView text)
    {
        const std::size_t n = std::size_t(text.size());
        if (size_ + n > capacity_)
            grow(size_ + n);
        copy(data_.get() + size_, text.data(), n);
        size_ += n;
        return true;
    }
    bool append(QStringView text)
    {
        for (const QChar c : text)
            if (c.unicode() > 0xFF)
                return false;
        const std::size_t n = std::size_t(text.size());
        if (size_ + n > capacity_)
            grow(size_ + n);
        for (std::size_t i = 0; i < n; ++i)
            data_[size_ + i] = char(text[qsizetype(i)].unicode());
        size_ += n;
        return true;
    }
    bool append(char c)
    {
        if (size_ + 1 > capacity_)
            grow(size_ + 1);
        data_[size_++] = c;
        return true;
    }

private:
    // Small pieces as two overlapping moves of a fixed size, which the
    // compiler does in place; larger ones through memcpy.
    static void copy(char* to, const char* from, std::size_t n)
    {
        if (n >= 8 && n <= 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + n - 8, from + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + n - 4, from + n - 4, 4);
        } else if (n < 4) {
            for (std::size_t i = 0; i < n; ++i)
                to[i] = from[i];
        } else {
            std::memcpy(to, from, n);
        }
    }

    void grow(std::size_t needed)
    {
        std::size_t capacity = capacity_ ? capacity_ * 2 : 256;
        while (capacity < needed)
            capacity *= 2;
        std::unique_ptr<char[]> data(new char[capacity]);
        if (size_ > 0)
            std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
