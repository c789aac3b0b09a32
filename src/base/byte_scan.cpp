/*
 * Finds line ends, the first of two given bytes, and bytes beyond ASCII in a byte buffer. On
 * x86-64 with a GCC-style compiler, the line-end and two-byte searches use AVX2 when the processor
 * has it and SSE2 otherwise. That choice is made once by paths() and kept in a static. findHigh
 * and countHigh use SSE2 there. Each wide loop handles whole 16- or 32-byte blocks and passes the
 * tail to the next narrower path, down to a plain byte loop, so all paths return the same result.
 * Other builds use the plain loops only.
 */
#include "base/byte_scan.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAVRIN_X86_SCAN 1
#endif

namespace ByteScan {
namespace {

// high is only ever set, never cleared, so a caller can carry it across calls. Bytes at or after
// the line end never affect it.
qsizetype findLineEndPlain(const char* bytes, qsizetype i, qsizetype end, bool& high)
{
    for (; i < end; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' || c == '\n')
            return i;
        high = high || c >= 0x80;
    }
    return end;
}

// Unlike findLineEnd, this returns -1 rather than the end when neither byte occurs.
qsizetype findEitherPlain(const char* bytes, qsizetype i, qsizetype size, char a, char b)
{
    for (; i < size; ++i)
        if (bytes[i] == a || bytes[i] == b)
            return i;
    return -1;
}

qsizetype countHighPlain(const char* bytes, qsizetype i, qsizetype size)
{
    constexpr quint64 kHigh = 0x8080808080808080ull;
    qsizetype count = 0;
    // Eight bytes per step, read by memcpy with no alignment needed. The mask keeps each byte's
    // top bit, >> 7 moves it to that byte's low bit, and the multiply adds all eight into the top
    // byte, read by >> 56. For example, two high bytes give 2. The sum is at most 8, so no carry
    // spills between bytes.
    for (; i + 8 <= size; i += 8) {
        quint64 v;
        std::memcpy(&v, bytes + i, 8);
        // One per byte beyond ASCII, summed by a multiplication.
        count += qsizetype((((v & kHigh) >> 7) * 0x0101010101010101ull) >> 56);
    }
    // The last 0 to 7 bytes add their top bits one at a time.
    for (; i < size; ++i)
        count += static_cast<unsigned char>(bytes[i]) >> 7;
    return count;
}

#if TAVRIN_X86_SCAN
// SSE2 is part of every x86-64 processor.
qsizetype findLineEndSse2(const char* bytes, qsizetype i, qsizetype end, bool& high)
{
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; i + 16 <= end; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // Bit k of stop is set when byte k is CR or LF. Bit k of top is set when byte k is beyond
        // ASCII, because movemask takes each byte's sign bit.
        const unsigned stop =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        const unsigned top = unsigned(_mm_movemask_epi8(v));
        if (stop) {
            // Only bytes before the first stop count toward high. A stop at byte 3 gives before =
            // 0b111, so a high byte at index 5 is ignored.
            const unsigned before = (1u << __builtin_ctz(stop)) - 1;
            high = high || (top & before);
            return i + __builtin_ctz(stop);
        }
        high = high || top;
    }
    // Fewer than 16 bytes remain, so the plain loop finishes them and keeps high as it stands.
    return findLineEndPlain(bytes, i, end, high);
}

__attribute__((target("avx2"))) qsizetype findLineEndAvx2(const char* bytes, qsizetype i,
                                                          qsizetype end, bool& high)
{
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    for (; i + 32 <= end; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        const unsigned stop = unsigned(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, lf))));
        const unsigned top = unsigned(_mm256_movemask_epi8(v));
        if (stop) {
            const int at = __builtin_ctz(stop);
            // A 32-bit shift by 32 is undefined, hence the separate case. at = 0 gives 0, and at =
            // 3 gives ~0 >> 29 = 0b111, the same mask the SSE2 path builds.
            const unsigned before = at == 0 ? 0u : (~0u >> (32 - at));
            high = high || (top & before);
            return i + at;
        }
        high = high || top;
    }
    // A tail under 32 bytes goes through SSE2 and then the plain loop.
    return findLineEndSse2(bytes, i, end, high);
}

qsizetype findEitherSse2(const char* bytes, qsizetype size, char a, char b)
{
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    qsizetype i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const unsigned hit =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb))));
        if (hit)
            return i + __builtin_ctz(hit);
    }
    return findEitherPlain(bytes, i, size, a, b);
}

__attribute__((target("avx2"))) qsizetype findEitherAvx2(const char* bytes, qsizetype size, char a,
                                                         char b)
{
    const __m256i va = _mm256_set1_epi8(a);
    const __m256i vb = _mm256_set1_epi8(b);
    qsizetype i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        const unsigned hit = unsigned(_mm256_movemask_epi8(
            _mm256_or_si256(_mm256_cmpeq_epi8(v, va), _mm256_cmpeq_epi8(v, vb))));
        if (hit)
            return i + __builtin_ctz(hit);
    }
    // The SSE2 search treats the tail as a buffer starting at 0, so its index is shifted back by
    // i. -1 passes through unchanged.
    const qsizetype rest = findEitherSse2(bytes + i, size - i, a, b);
    return rest < 0 ? -1 : i + rest;
}

qsizetype findHighSse2(const char* bytes, qsizetype size)
{
    qsizetype i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (const unsigned high = unsigned(_mm_movemask_epi8(v)))
            return i + __builtin_ctz(high);
    }
    for (; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return i;
    return size;
}

qsizetype countHighSse2(const char* bytes, qsizetype size)
{
    qsizetype count = 0;
    qsizetype i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        // popcount of each 16-bit movemask counts that block's high bytes. The remainder goes to
        // the eight-at-a-time plain count.
        count += __builtin_popcount(unsigned(_mm_movemask_epi8(v)));
    }
    return count + countHighPlain(bytes, i, size);
}

struct Paths {
    qsizetype (*findLineEnd)(const char*, qsizetype, qsizetype, bool&);
    qsizetype (*findEither)(const char*, qsizetype, char, char);
};

const Paths& paths()
{
    // A function-local static, so the processor check runs on the first call only and every later
    // call returns the same pair.
    static const Paths chosen = __builtin_cpu_supports("avx2")
                                    ? Paths{&findLineEndAvx2, &findEitherAvx2}
                                    : Paths{&findLineEndSse2, &findEitherSse2};
    return chosen;
}
#endif

} // namespace

// Returns the pointer itself, so a per-line loop skips the choice. Non-x86 builds return the plain
// loop.
LineEndFinder lineEndFinder()
{
#if TAVRIN_X86_SCAN
    return paths().findLineEnd;
#else
    return &findLineEndPlain;
#endif
}

qsizetype findLineEnd(const char* bytes, qsizetype from, qsizetype end, bool& high)
{
    return lineEndFinder()(bytes, from, end, high);
}

qsizetype findEither(const char* bytes, qsizetype size, char a, char b)
{
#if TAVRIN_X86_SCAN
    return paths().findEither(bytes, size, a, b);
#else
    return findEitherPlain(bytes, 0, size, a, b);
#endif
}

qsizetype findHigh(const char* bytes, qsizetype size)
{
#if TAVRIN_X86_SCAN
    return findHighSse2(bytes, size);
#else
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return i;
    return size;
#endif
}

qsizetype countHigh(const char* bytes, qsizetype size)
{
#if TAVRIN_X86_SCAN
    return countHighSse2(bytes, size);
#else
    return countHighPlain(bytes, 0, size);
#endif
}

} // namespace ByteScan
