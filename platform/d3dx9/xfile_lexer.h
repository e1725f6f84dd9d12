// Tokens of .x files: the text and binary encodings read into one token stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::xfile
{
enum class Tok
{
    End,
    Name,
    String,
    Number,
    Guid,
    OpenBrace,
    CloseBrace,
    Separator, // ; , and the other punctuation that carries nothing for data objects
    Template,
    Error,
};

struct Token
{
    Tok type = Tok::End;
    double number = 0;
    std::string text;
};

class Lexer
{
public:
    Lexer(const uint8_t* data, size_t size, bool binary, bool doubles)
        : m_p(data), m_end(data + size), m_binary(binary), m_doubles(doubles)
    {
    }

    // Next token; numbers of binary lists come one at a time.
    bool Next(Token& t);
    // Inside an object's body: numbers go straight to `numbers` and separators are dropped;
    // returns the first other token.
    bool NextInBody(Token& t, std::vector<double>& numbers);
    const std::string& Error() const { return m_error; }

private:
    bool Fail(Token& t, const char* why);
    size_t Left() const { return size_t(m_end - m_p); }
    bool ReadU16(uint16_t& v);
    bool ReadU32(uint32_t& v);

    bool NextListValue(Token& t);
    bool NextBinary(Token& t);

    static bool IsDigit(uint8_t c) { return uint8_t(c - '0') < 10; }
    static bool IsAlpha(uint8_t c) { return uint8_t((c | 0x20) - 'a') < 26; }
    static bool IsNameStart(uint8_t c) { return IsAlpha(c) || c == '_' || c >= 0x80; }
    static bool IsNameChar(uint8_t c)
    {
        return IsAlpha(c) || IsDigit(c) || c == '_' || c == '-' || c == '.' || c >= 0x80;
    }
    static bool IsNumberChar(uint8_t c)
    {
        return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    }

    // A plain decimal, [-]digits[.digits], whose digits fit in 53 bits with at most 22 after
    // the point: both parts are exact doubles, so one division rounds as the full conversion
    // would. Anything else is left to the full conversion.
    bool PlainDecimal(Token& t);
    bool NextText(Token& t);

    const uint8_t* m_p;
    const uint8_t* m_end;
    bool m_binary;
    bool m_doubles;
    uint32_t m_listLeft = 0;
    bool m_listFloat = false;
    std::string m_error;
};
} // namespace qv::xfile
