// The load and identity exports' own work (texts, filter, identities), with
// the export code linked in directly and no instance to create.

#include "CNmZelbo.h"
#include "UPARAREP_Session.h"
#include "host/ModuleExports.h"
#include "rtl/OleStr.h"

#include <gtest/gtest.h>

// The module's instances are left out: these cases look only at what the
// load keeps of the host's texts.
void CrearFormas() {}
void LiberarFormas() {}

namespace {

// noList tells a list that was never created from one that exists but is empty, since Items
// returns an empty result for both.
struct LoadCase {
    const char* name;
    QString filter;
    QString expectedFilter;
    QStringList expectedItems; // empty with noList
    bool noList;
};

QStringList Items() {
    QStringList out;
    if (gSlFiltro)
        for (int i = 0; i < gSlFiltro->Count(); ++i)
            out << (*gSlFiltro)[i];
    return out;
}

class LoadExportFilter : public ::testing::TestWithParam<LoadCase> {
protected:
    // The exports keep their results in globals, which would otherwise carry over into the next
    // case.
    void TearDown() override { LimpiarValoresSesion(); }
};

TEST_P(LoadExportFilter, StoresTheReducedFilterAndItsItems) {
    const LoadCase& c = GetParam();
    // The pointer from utf16() stays valid during the call because the parameter object owns the
    // string.
    VMeLoadDllW(0, u"NET", u"h1", u"srv", u"ADMIN", u"h2", u"1A",
                reinterpret_cast<const char16_t*>(c.filter.utf16()), u"2.1;15/03/2024 08:30:00");
    EXPECT_EQ(gStFiltro, c.expectedFilter);
    EXPECT_EQ(gSlFiltro == nullptr, c.noList);
    EXPECT_EQ(Items(), c.expectedItems);
}

// In "words" the leading AND becomes the filter and three items remain. In "phrases" both quoted
// items leave the list, only the first is kept as filter, and the empty list still exists. Two
// leading blanks give one empty item, while a text of blanks alone is kept unchanged with no list.
INSTANTIATE_TEST_SUITE_P(
    Filters, LoadExportFilter,
    ::testing::Values(
        LoadCase{"words", "AND A.COD_EMPR = 1", "AND", {"A.COD_EMPR", "=", "1"}, false},
        LoadCase{"phrases", "\"and X = 1\" \"AND Y = 2\"", "and X = 1", {}, false},
        LoadCase{"noAnd", "X = 1", "", {"X", "=", "1"}, false},
        LoadCase{"leadingBlanks", "  X", "", {"", "X"}, false},
        LoadCase{"blankNotParsed", "   ", "   ", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadExport, StoresTheSessionTextsAndSplitsVersionAtTheFirstSemicolon) {
    rtl::WideString kind(QStringLiteral("dcom"));
    rtl::WideString version(QStringLiteral("2.1;15/03/2024 08:30:00;x"));
    // The null texts must be accepted and stored as empty, as the server check below shows. Only
    // the first semicolon splits the version, so the later ";x" stays with the date.
    VMeLoadDll(7, kind.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, version.Get());
    EXPECT_EQ(gStTipConexion, "dcom");
    EXPECT_EQ(gStVersionHost, "2.1");
    EXPECT_EQ(gStFechaHost, "15/03/2024 08:30:00;x");
    EXPECT_TRUE(gStServidorApp.isEmpty());
    EXPECT_EQ(gStGuidNet, "{9B2F6E18-D4A7-4C03-8E5B-61F0A3C7D295}");
    EXPECT_EQ(gStNombreNet, "VNmZelboBD.VNmZelbo");
    EXPECT_EQ(gStTokenNet, "5a1c9e3f7b2d4086");
    EXPECT_EQ(gStGuidCom, "{3E7D9A41-6C2B-4F85-9D30-7A1E5B8C2F64}");
    EXPECT_EQ(gStNombreCom, "VNmZelbo.VNmZelboDmr");
    VMeUnLoadDll();
    // This test has no fixture, so it clears the globals itself; the checks above are non-fatal,
    // so this line is reached even when one fails.
    LimpiarValoresSesion();
}

TEST(IdentityExports, WideFormsReturnOneConstantAndOleFormsAFreshCopy) {
    const char16_t* first = nullptr;
    const char16_t* second = nullptr;
    // EXPECT_EQ takes its arguments by reference, so first is compared with the value the call has
    // just written into it.
    EXPECT_EQ(getServerNameNetW(&first), first);
    getServerNameNetW(&second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(QString::fromUtf16(first), "VNmZelboBD.VNmZelbo");

    rtl::BSTR token = rtl::BSTRFromQString(QStringLiteral("viejo"));
    // The variable already holds a string, so the export must replace it; the caller owns the new
    // copy and frees it.
    getServerPublicT(&token);
    EXPECT_EQ(rtl::QStringFromBSTR(token), "5a1c9e3f7b2d4086");
    rtl::SysFreeString(token);
    // The out pointer is optional: with null the constant is still returned.
    const char16_t* guid = getServerGuidNetW(nullptr);
    EXPECT_EQ(QString::fromUtf16(guid), "{9B2F6E18-D4A7-4C03-8E5B-61F0A3C7D295}");
}

} // namespace
