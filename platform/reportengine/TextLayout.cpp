/*
 * Breaks report texts into lines of positioned runs and paints those runs, measuring in hundredths
 * of a millimetre and answering in millimetres. layoutText takes a short cut for one plain line
 * that fits; otherwise it turns the text into styled spans, then into words with their blanks,
 * which LineBuilder gathers into lines. Measuring and drawing both go through entryFor and
 * shapedFor, so a run is painted with the glyphs it was measured with. The font and shape caches
 * are statics without a lock: calls must come from one thread at a time.
 */
#include "reportengine/TextLayout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRawFont>

#include <algorithm>

namespace report {

QString physicalFontFamily(const QString& layoutFontName) {
    const QString name = layoutFontName.trimmed().toLower();
    if (name == u"times new roman" || name == u"times")
        return QStringLiteral("Liberation Serif");
    if (name == u"courier new" || name == u"courier")
        return QStringLiteral("Liberation Mono");
    if (name == u"arial" || name == u"ms sans serif" || name == u"tahoma" || name == u"verdana" ||
        name.isEmpty())
        return QStringLiteral("Liberation Sans");
    return layoutFontName;
}

QFont makeQFont(const FontSpec& spec) {
    QFont font(physicalFontFamily(spec.name));
    // 10 pt gives 10 * 25.4 / 72 * 100 = 352.8, so 353 pixels, one pixel being 0.01 mm. The floor
    // of 1 is there because Qt refuses a pixel size of zero or less.
    font.setPixelSize(std::max(1, qRound(spec.sizePt * kMmPerPoint * kUnitsPerMm)));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    // Hinting would fit the glyphs to a device's pixel grid and kerning would shift them by pairs;
    // either would part the widths from the plain sum of advances that shape() takes.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

namespace {

// What measuring and painting need of one font, made once: building
// metrics and font tables is costly and a report uses a handful of fonts.
struct FontEntry {
    explicit FontEntry(const FontSpec& spec)
        : font(makeQFont(spec)), metrics(font), raw(QRawFont::fromFont(font)),
          underline(spec.underline) {
        // Texts in the metric-compatible fonts map one character to one
        // glyph, without kerning (turned off) or ligatures, so their glyphs
        // and advances come straight from the font's tables.
        direct = raw.isValid() && raw.familyName().startsWith(u"Liberation"_qs);
    }
    // Stands before metrics and raw, which are built from it: members are initialised in the order
    // declared here.
    QFont font;
    QFontMetricsF metrics;
    QRawFont raw;
    bool underline;
    bool direct = false;
    // The texts shaped last, shared by preparation and painting; bounded,
    // since most texts of a long report (amounts, names) are printed once.
    QHash<QString, ShapedText> shaped;
};

constexpr qsizetype kShapedTextsPerFont = 4096;

FontEntry& entryFor(const FontSpec& spec) {
    // Consecutive texts mostly share their font: skip the lookup then.
    static FontSpec lastSpec;
    static FontEntry* last = nullptr;
    if (last && spec == lastSpec)
        return *last;
    // Never freed: fonts must not outlive the application object in
    // static destructors.
    static auto& cache = *new QHash<QString, std::shared_ptr<FontEntry>>;
    const QString key = QStringLiteral("%1|%2|%3%4%5")
                            .arg(spec.name)
                            .arg(spec.sizePt)
                            .arg(spec.bold)
                            .arg(spec.italic)
                            .arg(spec.underline);
    // Entries sit behind pointers, so `last` and the entry references handed out stay good when
    // the hash grows and moves its contents.
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::make_shared<FontEntry>(spec));
    lastSpec = spec;
    last = it->get();
    return *last;
}

const QFontMetricsF& metricsFor(const FontSpec& spec) {
    return entryFor(spec).metrics;
}

// Printable Latin-1 characters: one glyph each in the fonts' tables (the
// soft hyphen is hidden by shaping, so it is left to it).
bool mapsCharacterByCharacter(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // An é (U+00E9) passes, while a tab or a euro sign (U+20AC) sends the whole text to the
        // full layout.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD || u > 0xFF)
            return false;
    }
    return true;
}

ShapedText shape(FontEntry& entry, const QString& text) {
    ShapedText shaped;
    if (entry.direct && mapsCharacterByCharacter(text)) {
        const QList<quint32> glyphs = entry.raw.glyphIndexesForString(text);
        // Glyph 0 means the font lacks the character; the full layout can borrow it from another
        // font.
        const bool complete =
            std::none_of(glyphs.begin(), glyphs.end(), [](quint32 glyph) { return glyph == 0; });
        if (complete && glyphs.size() == text.size()) {
            const QList<QPointF> advances = entry.raw.advancesForGlyphIndexes(glyphs);
            QList<QPointF> positions;
            positions.reserve(glyphs.size());
            // x is where the next glyph starts: advances of 200, 100 and 200 give positions 0, 200
            // and 300, and the 500 reached at the end is the width.
            double x = 0;
            for (const QPointF& advance : advances) {
                positions.append(QPointF(x, 0));
                x += advance.x();
            }
            shaped.glyphs.setRawFont(entry.raw);
            shaped.glyphs.setGlyphIndexes(glyphs);
            shaped.glyphs.setPositions(positions);
            // A glyph run is drawn without the painter's font, so it has to carry the underline
            // itself.
            shaped.glyphs.setUnderline(entry.underline);
            shaped.widthUnits = x;
            return shaped;
        }
    }
    // Anything else goes through the full text layout of the font.
    shaped.widthUnits = entry.metrics.horizontalAdvance(text);
    // The glyph run is left empty, which tells drawTextRun to draw the text through the font.
    return shaped;
}

const ShapedText& shapedFor(FontEntry& entry, const QString& text) {
    auto it = entry.shaped.find(text);
    if (it != entry.shaped.end())
        return *it;
    // No order of use is kept, so a full cache is emptied whole. This and the insertion below can
    // both end the references returned before.
    if (entry.shaped.size() >= kShapedTextsPerFont)
        entry.shaped.clear();
    return *entry.shaped.insert(text, shape(entry, text));
}

double advanceMm(const QString& text, const FontSpec& font) {
    return shapedFor(entryFor(font), text).widthUnits / kUnitsPerMm;
}

QString decodeEntities(QString text) {
    text.replace(u"&lt;"_qs, u"<"_qs);
    text.replace(u"&gt;"_qs, u">"_qs);
    text.replace(u"&quot;"_qs, u"\""_qs);
    // U+00A0 is not the blank that splitPieces breaks after and trimming removes, so it holds
    // words together and survives at a line's end.
    text.replace(u"&nbsp;"_qs, QString(QChar(0xA0)));
    // Replaced last, so that &amp;lt; yields the literal &lt; and is not decoded a second time
    // into <.
    text.replace(u"&amp;"_qs, u"&"_qs);
    return text;
}

QString withoutTrailingBlanks(const QString& text) {
    int end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end);
}

struct Piece {
    QString text;
    FontSpec font;
    bool newline = false;
};

FontSpec styled(const FontSpec& base, const StyledSpan& span) {
    FontSpec f = base;
    f.bold = base.bold || span.bold;
    f.italic = base.italic || span.italic;
    f.underline = base.underline || span.underline;
    return f;
}

// Words with their trailing blanks, and line breaks, in span order.
std::vector<Piece> splitPieces(const std::vector<StyledSpan>& spans, const FontSpec& base) {
    std::vector<Piece> pieces;
    for (const StyledSpan& span : spans) {
        const FontSpec font = styled(base, span);
        QString word;
        const auto flush = [&] {
            if (!word.isEmpty())
                pieces.push_back({word, font});
            word.clear();
        };
        for (int i = 0; i < span.text.size(); ++i) {
            const QChar c = span.text[i];
            // Dropped, so CR LF makes one break and a CR alone makes none.
            if (c == u'\r')
                continue;
            if (c == u'\n') {
                flush();
                pieces.push_back({{}, font, true});
                continue;
            }
            word += c;
            // Only the last blank of a row ends the word: "a  b" gives "a  " and "b".
            if (c == u' ' && (i + 1 >= span.text.size() || span.text[i + 1] != u' '))
                flush();
        }
        // The end of a span ends the piece as well, so a word whose style changes midway is two
        // pieces and a line may break between them.
        flush();
    }
    return pieces;
}

// Fills one line at a time and moves it to the block in finish(), which has to be called once more
// after the last piece or that line is lost.
class LineBuilder {
public:
    LineBuilder(TextBlock& block, double widthMm, bool wrap)
        : m_block(block), m_width(widthMm), m_wrap(wrap) {}

    void add(const Piece& piece) {
        if (piece.newline) {
            finish();
            return;
        }
        const double w = measure(piece.text, piece.font);
        // The fit is judged without trailing blanks: with 20 mm left, a word of 19.5 mm followed
        // by a 1 mm blank stays on the line. The 1e-6 below absorbs rounding in the summed widths.
        const double visible = measure(withoutTrailingBlanks(piece.text), piece.font);
        if (m_wrap && !m_line.runs.empty() && m_x + visible > m_width + 1e-6)
            finish();
        if (m_wrap && m_line.runs.empty() && visible > m_width + 1e-6) {
            addLongWord(piece);
            return;
        }
        append(piece.text, piece.font, w);
    }

    void finish() {
        trimTrailingBlanks();
        m_block.lines.push_back(std::move(m_line));
        m_line = {};
        m_x = 0;
    }

private:
    static double measure(const QString& text, const FontSpec& font) {
        return advanceMm(text, font);
    }

    void append(const QString& text, const FontSpec& font, double w) {
        // Neighbouring pieces in one font become one run, painted in one call; its width is the
        // sum of theirs and its x stays that of the first.
        if (!m_line.runs.empty() && m_line.runs.back().font == font) {
            m_line.runs.back().text += text;
            m_line.runs.back().width += w;
        } else {
            m_line.runs.push_back({m_x, 0, w, text, font});
        }
        m_x += w;
        m_line.width = m_x;
    }

    // A word wider than the box breaks between characters.
    void addLongWord(const Piece& piece) {
        QString chunk;
        for (const QChar c : piece.text) {
            // The test for an empty chunk lets at least one character onto each line, so a box
            // narrower than a character still gets through the word.
            if (!chunk.isEmpty() && measure(chunk + c, piece.font) > m_width) {
                append(chunk, piece.font, measure(chunk, piece.font));
                finish();
                chunk.clear();
            }
            chunk += c;
        }
        if (!chunk.isEmpty())
            append(chunk, piece.font, measure(chunk, piece.font));
    }

    void trimTrailingBlanks() {
        if (m_line.runs.empty())
            return;
        // Only the last run is trimmed; one made of blanks alone stays as an empty run of width 0.
        TextRun& last = m_line.runs.back();
        const QString trimmed = withoutTrailingBlanks(last.text);
        if (trimmed.size() != last.text.size()) {
            last.text = trimmed;
            last.width = measure(trimmed, last.font);
            m_line.width = last.x + last.width;
        }
    }

    TextBlock& m_block;
    LaidOutLine m_line;
    double m_x = 0;
    double m_width;
    bool m_wrap;
};

} // namespace

std::vector<StyledSpan> parseHtmlSpans(const QString& text) {
    std::vector<StyledSpan> spans;
    StyledSpan current;
    // Depths rather than flags: in <b>a<b>b</b>c</b> the c is still bold. A stray closing tag
    // leaves the depth at zero.
    int bold = 0, italic = 0, underline = 0;
    const auto flush = [&] {
        if (!current.text.isEmpty()) {
            // Decoded only after the tags were recognised, so &lt;b&gt; prints as <b> and does not
            // switch to bold.
            current.text = decodeEntities(current.text);
            spans.push_back(current);
        }
        current.text.clear();
        current.bold = bold > 0;
        current.italic = italic > 0;
        current.underline = underline > 0;
    };
    int i = 0;
    while (i < text.size()) {
        if (text[i] == u'<') {
            const int close = text.indexOf(u'>', i);
            const QString tag =
                close < 0 ? QString() : text.mid(i + 1, close - i - 1).trimmed().toLower();
            int* counter = nullptr;
            int delta = 1;
            QString name = tag;
            if (name.startsWith(u'/')) {
                delta = -1;
                name = name.mid(1);
            }
            if (name == u"b" || name == u"strong")
                counter = &bold;
            else if (name == u"i" || name == u"em")
                counter = &italic;
            else if (name == u"u")
                counter = &underline;
            if (counter) {
                // The first flush closes the span under the old style; the second finds no text
                // and only loads the new style into `current`.
                flush();
                *counter = std::max(0, *counter + delta);
                flush();
                i = close + 1;
                continue;
            }
            if (name == u"br" || name == u"br/") {
                current.text += u'\n';
                i = close + 1;
                continue;
            }
        }
        // For an unknown or unclosed tag just the < is taken here, and the rest of it follows as
        // ordinary characters.
        current.text += text[i++];
    }
    flush();
    return spans;
}

TextBlock layoutText(const QString& text, const FontSpec& font, bool html, double widthMm,
                     bool wordWrap) {
    TextBlock block;
    // The base font alone sets line height and ascent, for lines with styled spans too.
    const QFontMetricsF& metrics = metricsFor(font);
    block.lineHeightMm = metrics.lineSpacing() / kUnitsPerMm;
    block.ascentMm = metrics.ascent() / kUnitsPerMm;
    // The common case: one plain line that fits, measured once.
    if (!html && !text.contains(u'\n') && !text.contains(u'\r')) {
        const QString visible = withoutTrailingBlanks(text);
        const double width = advanceMm(visible, font);
        if (!wordWrap || width <= widthMm + 1e-6) {
            LaidOutLine line;
            if (!visible.isEmpty())
                line.runs.push_back({0, 0, width, visible, font});
            line.width = width;
            block.lines.push_back(std::move(line));
            return block;
        }
    }
    const std::vector<StyledSpan> spans =
        html ? parseHtmlSpans(text) : std::vector<StyledSpan>{StyledSpan{text}};
    LineBuilder builder(block, widthMm, wordWrap);
    for (const Piece& piece : splitPieces(spans, font))
        builder.add(piece);
    // Adds a line even for an empty text, so a block has at least one. "a\n" leaves "a" and an
    // empty line, which is removed below; of "a\n\n" one empty line remains.
    builder.finish();
    // A text that ends with a line break does not print an extra empty line.
    if (block.lines.size() > 1 && block.lines.back().runs.empty())
        block.lines.pop_back();
    return block;
}

double textWidthMm(const QString& text, const FontSpec& font) {
    return advanceMm(text, font);
}

const ShapedText& shapedText(const QString& text, const FontSpec& font) {
    return shapedFor(entryFor(font), text);
}

// The run's own x is not added here: the caller has to put it into `baselineUnits`. The painter
// must be scaled so that one unit is 0.01 mm.
void drawTextRun(QPainter& painter, const QPointF& baselineUnits, const TextRun& run) {
    FontEntry& entry = entryFor(run.font);
    const ShapedText& shaped = shapedFor(entry, run.text);
    if (!shaped.glyphs.glyphIndexes().isEmpty()) {
        painter.drawGlyphRun(baselineUnits, shaped.glyphs);
        return;
    }
    painter.setFont(entry.font);
    painter.drawText(baselineUnits, run.text);
}

} // namespace report
