#pragma once
// Reads MessagePack and tells a SAX-style handler what it meets, with the
// JSON library's handler calls for the same bytes (start_object(n) / key /
// end_object, start_array(n) / end_array, number_unsigned for positive
// fixints and uint8..64, number_integer for negative fixints and int8..64,
// number_float for float32/64, string, binary with its subtype for bin and
// ext, null, boolean) and the same refusals: a byte 0xC1, a map key that is
// not a string, a value cut short, or anything after the top value. A
// handler answering false stops the reading. It does not recurse, so a
// deeply nested value cannot exhaust the stack, and it reads strings and
// numbers straight from the buffer: a provider answer holds several per cell.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace remote {

template <class Sax> class MessagePackReader {
public:
    MessagePackReader(std::string_view bytes, Sax& sax)
        : m_at(reinterpret_cast<const unsigned char*>(bytes.data())), m_end(m_at + bytes.size()),
          m_sax(sax) {}

    bool Read() {
        if (!Value())
            return false;
        while (!m_open.empty()) {
            Frame& frame = m_open.back();
            if (frame.left == 0) {
                const bool map = frame.map;
                m_open.pop_back();
                if (!(map ? m_sax.end_object() : m_sax.end_array()))
                    return false;
                continue;
            }
            --frame.left;
            if (frame.map && !Key())
                return false;
            if (!Value()) // may open another container: `frame` is not used past here
                return false;
        }
        return m_at == m_end; // nothing may follow the top value
    }

private:
    struct Frame {
        std::size_t left; // members or items still to read
        bool map;
    };

    template <typename T> bool Number(T& value) {
        if (static_cast<std::size_t>(m_end - m_at) < sizeof(T))
            return false;
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits = (bits << 8) | m_at[i];
        m_at += sizeof(T);
        if constexpr (sizeof(T) == 1) {
            value = static_cast<T>(static_cast<std::uint8_t>(bits));
        } else if constexpr (sizeof(T) == 2) {
            const auto raw = static_cast<std::uint16_t>(bits);
            std::memcpy(&value, &raw, sizeof value);
        } else if constexpr (sizeof(T) == 4) {
            const auto raw = static_cast<std::uint32_t>(bits);
            std::memcpy(&value, &raw, sizeof value);
        } else {
            std::memcpy(&value, &bits, sizeof value);
        }
        return true;
    }

    bool Bytes(std::size_t size, const unsigned char*& start) {
        if (static_cast<std::size_t>(m_end - m_at) < size)
            return false;
        start = m_at;
        m_at += size;
        return true;
    }

    // The text of a string whose head byte is `head`; false when it is no string.
    bool Text(unsigned char head, std::string& out) {
        std::size_t size = 0;
        if (head >= 0xA0 && head <= 0xBF) {
            size = head & 0x1F;
        } else if (head == 0xD9) {
            std::uint8_t n = 0;
            if (!Number(n))
                return false;
            size = n;
        } else if (head == 0xDA) {
            std::uint16_t n = 0;
            if (!Number(n))
                return false;
            size = n;
        } else if (head == 0xDB) {
            std::uint32_t n = 0;
            if (!Number(n))
                return false;
            size = n;
        } else {
            return false;
        }
        const unsigned char* start = nullptr;
        if (!Bytes(size, start))
            return false;
        out.assign(reinterpret_cast<const char*>(start), size);
        return true;
    }

    bool Key() {
        if (m_at == m_end)
            return false;
        const unsigned char head = *m_at++;
        return Text(head, m_key) && m_sax.key(m_key);
    }

    template <typename Length> bool Binary(bool hasSubtype, std::size_t fixedSize) {
        std::size_t size = fixedSize;
        if constexpr (!std::is_void_v<Length>) {
            Length n = 0;
            if (!Number(n))
                return false;
            size = n;
        }
        std::int8_t subtype = 0;
        if (hasSubtype && !Number(subtype))
            return false;
        const unsigned char* start = nullptr;
        if (!Bytes(size, start))
            return false;
        nlohmann::json::binary_t binary(std::vector<std::uint8_t>(start, start + size));
        if (hasSubtype)
            binary.set_subtype(static_cast<std::uint8_t>(subtype));
        return m_sax.binary(binary);
    }

    bool Open(bool map, std::size_t size) {
        if (!(map ? m_sax.start_object(size) : m_sax.start_array(size)))
            return false;
        m_open.push_back(Frame{size, map});
        return true;
    }

    template <typename Length> bool OpenCounted(bool map) {
        Length size = 0;
        return Number(size) && Open(map, size);
    }

    template <typename T> bool Unsigned() {
        T value = 0;
        return Number(value) && m_sax.number_unsigned(value);
    }
    template <typename T> bool Signed() {
        T value = 0;
        return Number(value) && m_sax.number_integer(value);
    }

    // One value: a scalar is told at once, a container opened.
    bool Value() {
        if (m_at == m_end)
            return false;
        const unsigned char head = *m_at++;
        if (head <= 0x7F)
            return m_sax.number_unsigned(head);
        if (head <= 0x8F)
            return Open(true, head & 0x0F);
        if (head <= 0x9F)
            return Open(false, head & 0x0F);
        if (head <= 0xBF || (head >= 0xD9 && head <= 0xDB))
            return Text(head, m_text) && m_sax.string(m_text);
        if (head >= 0xE0)
            return m_sax.number_integer(static_cast<std::int8_t>(head));
        switch (head) {
        case 0xC0:
            return m_sax.null();
        case 0xC2:
            return m_sax.boolean(false);
        case 0xC3:
            return m_sax.boolean(true);
        case 0xC4:
            return Binary<std::uint8_t>(false, 0);
        case 0xC5:
            return Binary<std::uint16_t>(false, 0);
        case 0xC6:
            return Binary<std::uint32_t>(false, 0);
        case 0xC7:
            return Binary<std::uint8_t>(true, 0);
        case 0xC8:
            return Binary<std::uint16_t>(true, 0);
        case 0xC9:
            return Binary<std::uint32_t>(true, 0);
        case 0xCA: {
            float value = 0;
            return Number(value) && m_sax.number_float(static_cast<double>(value), std::string());
        }
        case 0xCB: {
            double value = 0;
            return Number(value) && m_sax.number_float(value, std::string());
        }
        case 0xCC:
            return Unsigned<std::uint8_t>();
        case 0xCD:
            return Unsigned<std::uint16_t>();
        case 0xCE:
            return Unsigned<std::uint32_t>();
        case 0xCF:
            return Unsigned<std::uint64_t>();
        case 0xD0:
            return Signed<std::int8_t>();
        case 0xD1:
            return Signed<std::int16_t>();
        case 0xD2:
            return Signed<std::int32_t>();
        case 0xD3:
            return Signed<std::int64_t>();
        case 0xD4:
            return Binary<void>(true, 1);
        case 0xD5:
            return Binary<void>(true, 2);
        case 0xD6:
            return Binary<void>(true, 4);
        case 0xD7:
            return Binary<void>(true, 8);
        case 0xD8:
            return Binary<void>(true, 16);
        case 0xDC:
            return OpenCounted<std::uint16_t>(false);
        case 0xDD:
            return OpenCounted<std::uint32_t>(false);
        case 0xDE:
            return OpenCounted<std::uint16_t>(true);
        case 0xDF:
            return OpenCounted<std::uint32_t>(true);
        default: // 0xC1 is no MessagePack
            return false;
        }
    }

    const unsigned char* m_at;
    const unsigned char* m_end;
    Sax& m_sax;
    std::vector<Frame> m_open; // the containers being read, innermost last
    std::string m_key;
    std::string m_text;
};

/// Reads `bytes` as one MessagePack value, telling `sax` its parts.
template <class Sax> bool ReadMessagePack(std::string_view bytes, Sax& sax) {
    return MessagePackReader<Sax>(bytes, sax).Read();
}

} // namespace remote
