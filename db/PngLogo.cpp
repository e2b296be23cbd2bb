/*
 * Builds a PNG in memory, with a coloured rectangle on white, without an image or compression
 * library. MakeLogoPng lays out the raw pixel rows, StoredZlib wraps them uncompressed, and
 * PutChunk frames each part with its length and checksum. The output is therefore slightly larger
 * than the raw pixels.
 */
#include "PngLogo.h"

#include <array>

namespace suitedb {

namespace {

// Starts at from so that PutChunk can checksum the tail of the image built so far.
std::uint32_t Crc32(const std::string& data, std::size_t from) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = from; i < data.size(); ++i)
        crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// Both sums stay below 65521 and so fit in 16 bits each; empty data gives 1.
std::uint32_t Adler32(const std::string& data) {
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xff);
}

void PutChunk(std::string& png, const char* type, const std::string& body) {
    PutBigEndian(png, static_cast<std::uint32_t>(body.size()));
    // Marks the point after the length, since a chunk's CRC covers its type and body only.
    const std::size_t typeStart = png.size();
    png.append(type, 4);
    png += body;
    PutBigEndian(png, Crc32(png, typeStart));
}

// zlib stream made of stored deflate blocks (at most 65535 bytes each).
std::string StoredZlib(const std::string& raw) {
    std::string out = "\x78\x01";
    std::size_t offset = 0;
    // Runs at least once, so empty input still produces the final block a stream needs.
    do {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        // Length, then its complement, low byte first. A 48 x 24 logo has 24 * (1 + 48 * 3) = 3480
        // bytes, 0x0D98, written 98 0D 67 F2.
        out += static_cast<char>(length & 0xff);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(~length & 0xff);
        out += static_cast<char>((~length >> 8) & 0xff);
        out.append(raw, offset, length);
        offset += length;
    } while (offset < raw.size());
    PutBigEndian(out, Adler32(raw));
    return out;
}

} // namespace

std::string MakeLogoPng(int width, int height, std::uint32_t rgb) {
    std::string pixels;
    for (int y = 0; y < height; ++y) {
        pixels += '\0'; // filter type: none
        // For 48 x 24 the ink covers rows 6 to 17 and columns 6 to 41.
        const bool band = y >= height / 4 && y < height - height / 4;
        for (int x = 0; x < width; ++x) {
            const bool ink = band && x >= width / 8 && x < width - width / 8;
            pixels += static_cast<char>(ink ? (rgb >> 16) & 0xff : 0xff);
            pixels += static_cast<char>(ink ? (rgb >> 8) & 0xff : 0xff);
            pixels += static_cast<char>(ink ? rgb & 0xff : 0xff);
        }
    }
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, where a plain C string would stop.
    header.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(pixels));
    PutChunk(png, "IEND", "");
    return png;
}

} // namespace suitedb
