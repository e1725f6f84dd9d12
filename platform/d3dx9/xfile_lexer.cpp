/*
 * Turns the bytes of a .x file into tokens by moving one cursor, m_p, towards m_end. Next picks
 * the text or binary reader, except while a binary list is open: its header sets m_listLeft, and
 * later calls hand out one value each until that count reaches zero. NextInBody loops over Next to
 * gather an object's numbers, with a shortcut for plain decimals in text. A false result means end
 * or failure, told apart by the token type.
 */
#include "platform/d3dx9/xfile_lexer.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace qv::xfile
{
bool Lexer::Next(Token& t)
{
    // Bytes inside an open list are raw values without token codes, so the list must be drained
    // before NextBinary reads a code again.
    if (m_listLeft > 0)
        return NextListValue(t);
    return m_binary ? NextBinary(t) : NextText(t);
}

// Appends to the vector without clearing it, so numbers gathered before a brace, name or nested
// object stay in place when the caller resumes. They also stay when false is returned.
bool Lexer::NextInBody(Token& t, std::vector<double>& numbers)
{
    for (;;)
    {
        if (!m_binary && m_listLeft == 0)
        {
            // The common run of text data: numbers between separators and spaces.
            while (m_p < m_end && (*m_p <= ' ' || *m_p == ';' || *m_p == ','))
                ++m_p;
            // A failed PlainDecimal leaves m_p where it was, so Next below reads the same
            // characters again in full. Comments, a leading '+' and exponents take that route too.
            if (m_p < m_end && (IsDigit(*m_p) || (*m_p == '-' && Left() > 1 && IsDigit(m_p[1]))) &&
                PlainDecimal(t))
            {
                numbers.push_back(t.number);
                continue;
            }
        }
        if (!Next(t))
            return false;
        if (t.type == Tok::Number)
            numbers.push_back(t.number);
        else if (t.type != Tok::Separator)
            return true;
    }
}

bool Lexer::Fail(Token& t, const char* why)
{
    // The first reason is kept; later failures don't overwrite it.
    if (m_error.empty())
        m_error = why;
    t.type = Tok::Error;
    return false;
}

bool Lexer::ReadU16(uint16_t& v)
{
    // On a short read the cursor stays put and v is not written.
    if (Left() < 2)
        return false;
    v = uint16_t(m_p[0] | (m_p[1] << 8));
    m_p += 2;
    return true;
}

bool Lexer::ReadU32(uint32_t& v)
{
    if (Left() < 4)
        return false;
    // Built byte by byte, low byte first, so neither alignment nor the host's byte order matters.
    // The casts come before the shifts to keep the top byte out of the sign bit of an int.
    v = uint32_t(m_p[0]) | (uint32_t(m_p[1]) << 8) | (uint32_t(m_p[2]) << 16) |
        (uint32_t(m_p[3]) << 24);
    m_p += 4;
    return true;
}

// Needs m_listLeft above zero, since the decrement at the end would otherwise wrap around.
bool Lexer::NextListValue(Token& t)
{
    t.type = Tok::Number;
    if (m_listFloat)
    {
        if (m_doubles)
        {
            uint32_t lo, hi;
            if (!ReadU32(lo) || !ReadU32(hi))
                return Fail(t, "truncated float list");
            // The low word comes first in the file, and the two reads above must keep that order.
            uint64_t bits = (uint64_t(hi) << 32) | lo;
            double d;
            memcpy(&d, &bits, 8);
            t.number = d;
        }
        else
        {
            uint32_t bits;
            if (!ReadU32(bits))
                return Fail(t, "truncated float list");
            float f;
            memcpy(&f, &bits, 4);
            t.number = f;
        }
    }
    else
    {
        // Integers are read as unsigned: bytes FF FF FF FF give 4294967295, not -1. A double holds
        // every 32-bit value exactly.
        uint32_t v;
        if (!ReadU32(v))
            return Fail(t, "truncated integer list");
        t.number = v;
    }
    --m_listLeft;
    return true;
}

bool Lexer::NextBinary(Token& t)
{
    uint16_t code;
    // Input may end only between tokens; a single leftover byte is a truncated token, not an end.
    if (Left() == 0)
    {
        t.type = Tok::End;
        return false;
    }
    if (!ReadU16(code))
        return Fail(t, "truncated token");
    switch (code)
    {
    case 1: // name
    case 2: // string
    {
        uint32_t n;
        // The length is compared with the remaining bytes before any text is copied, so a huge
        // claimed length fails without an allocation.
        if (!ReadU32(n) || n > Left())
            return Fail(t, "truncated name or string");
        t.text.assign(reinterpret_cast<const char*>(m_p), n);
        m_p += n;
        t.type = code == 1 ? Tok::Name : Tok::String;
        return true;
    }
    case 3: // integer
    {
        uint32_t v;
        if (!ReadU32(v))
            return Fail(t, "truncated integer");
        t.type = Tok::Number;
        t.number = v;
        return true;
    }
    case 5: // GUID
        if (Left() < 16)
            return Fail(t, "truncated GUID");
        m_p += 16;
        t.type = Tok::Guid;
        return true;
    case 6: // integer list
    case 7: // float list
    {
        uint32_t n;
        if (!ReadU32(n))
            return Fail(t, "truncated list");
        // The product needs 64 bits: 0x40000000 four-byte values make 2^32 bytes, which would wrap
        // to 0 in 32 bits and pass the check.
        const uint64_t bytes = uint64_t(n) * (code == 6 ? 4 : (m_doubles ? 8 : 4));
        if (bytes > Left())
            return Fail(t, "truncated list");
        m_listLeft = n;
        m_listFloat = code == 7;
        // An empty list has no value to return, so it yields a separator, which NextInBody drops.
        if (n == 0)
        {
            t.type = Tok::Separator;
            return true;
        }
        return NextListValue(t);
    }
    case 10:
        t.type = Tok::OpenBrace;
        return true;
    case 11:
        t.type = Tok::CloseBrace;
        return true;
    case 12: // ( ) [ ] < > . , ;
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
        t.type = Tok::Separator;
        return true;
    case 31:
        t.type = Tok::Template;
        return true;
    default:
        if (code >= 40 && code <= 53) // primitive type keywords, only inside templates
        {
            t.type = Tok::Name;
            // Cleared so that the text of an earlier token isn't taken for this one's name.
            t.text.clear();
            return true;
        }
        return Fail(t, "unknown binary token");
    }
}

// Gathers all digits into one integer and divides by a power of ten: "-1.25" gives m = 125,
// fraction = 2 and so -1.25. The cursor moves only on success.
inline bool Lexer::PlainDecimal(Token& t)
{
    static constexpr double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const uint8_t* q = m_p;
    const bool negative = *q == '-';
    if (negative)
        ++q;
    uint64_t m = 0;
    int digits = 0, fraction = 0;
    for (; q < m_end && IsDigit(*q); ++q, ++digits)
        m = m * 10 + uint64_t(*q - '0');
    if (q < m_end && *q == '.')
        for (++q; q < m_end && IsDigit(*q); ++q, ++digits, ++fraction)
            m = m * 10 + uint64_t(*q - '0');
    // Nineteen digits always fit in 64 bits; with more, m may have wrapped, so the digit count is
    // tested before m. Leading zeros count as digits. A following number character, as in "1e5",
    // means the number isn't finished and needs the full conversion.
    if (digits == 0 || digits > 19 || m > (uint64_t(1) << 53) || fraction > 22 ||
        (q < m_end && IsNumberChar(*q)))
        return false;
    const double d = double(m) / kPow10[fraction];
    t.number = negative ? -d : d;
    t.type = Tok::Number;
    m_p = q;
    return true;
}

bool Lexer::NextText(Token& t)
{
    // Loops because a comment may be followed by more blanks or another comment. Control
    // characters, NUL included, count as blanks.
    for (;;)
    {
        while (m_p < m_end && (*m_p <= ' '))
            ++m_p;
        if (m_p >= m_end)
        {
            t.type = Tok::End;
            return false;
        }
        if (*m_p == '#' || (*m_p == '/' && Left() >= 2 && m_p[1] == '/'))
        {
            while (m_p < m_end && *m_p != '\n')
                ++m_p;
            continue;
        }
        break;
    }
    const uint8_t c = *m_p;
    if (c == '{')
    {
        ++m_p;
        t.type = Tok::OpenBrace;
        return true;
    }
    if (c == '}')
    {
        ++m_p;
        t.type = Tok::CloseBrace;
        return true;
    }
    if (c == ';' || c == ',' || c == '[' || c == ']' || c == '(' || c == ')')
    {
        ++m_p;
        t.type = Tok::Separator;
        return true;
    }
    if (c == '<')
    {
        const uint8_t* close = static_cast<const uint8_t*>(memchr(m_p, '>', Left()));
        if (!close)
            return Fail(t, "unterminated GUID");
        m_p = close + 1;
        t.type = Tok::Guid;
        return true;
    }
    if (c == '"')
    {
        // The first quote ends the string: there are no escapes, so a backslash is kept as an
        // ordinary character, and line breaks may occur inside.
        const uint8_t* close = static_cast<const uint8_t*>(memchr(m_p + 1, '"', Left() - 1));
        if (!close)
            return Fail(t, "unterminated string");
        t.text.assign(reinterpret_cast<const char*>(m_p + 1), size_t(close - m_p - 1));
        m_p = close + 1;
        t.type = Tok::String;
        return true;
    }
    const uint8_t next = Left() > 1 ? m_p[1] : 0;
    const bool signOrDot = c == '-' || c == '+' || c == '.';
    // A sign before a point passes on as a number, so "-.5" gives -0.5, while each point of "..."
    // becomes a separator of its own.
    if (signOrDot && !IsDigit(next) && !(next == '.' && c != '.'))
    {
        ++m_p; // "..." of open template arrays and other stray punctuation
        t.type = Tok::Separator;
        return true;
    }
    if (IsDigit(c) || signOrDot)
    {
        if (PlainDecimal(t))
            return true;
        const uint8_t* s = m_p;
        // Takes the whole run of number characters, so "1-2" is rejected as one bad number instead
        // of being split into 1 and -2.
        while (m_p < m_end && IsNumberChar(*m_p))
            ++m_p;
        const char* first = reinterpret_cast<const char*>(s);
        // from_chars doesn't accept a leading plus sign.
        if (*first == '+')
            ++first;
        const char* last = reinterpret_cast<const char*>(m_p);
        auto [ptr, ec] = std::from_chars(first, last, t.number);
        // The conversion must use up the whole run; "1e999" fails here as out of range.
        if (ec != std::errc() || ptr != last || !std::isfinite(t.number))
            return Fail(t, "bad number");
        t.type = Tok::Number;
        return true;
    }
    if (IsNameStart(c))
    {
        const uint8_t* s = m_p;
        while (m_p < m_end && IsNameChar(*m_p))
            ++m_p;
        t.text.assign(reinterpret_cast<const char*>(s), size_t(m_p - s));
        // The comparison is case-sensitive, and only the whole word counts: "template2" is an
        // ordinary name.
        t.type = t.text == "template" ? Tok::Template : Tok::Name;
        return true;
    }
    return Fail(t, "unexpected character");
}
} // namespace qv::xfile
