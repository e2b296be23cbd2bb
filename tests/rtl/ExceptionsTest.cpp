/*
 * Checks the exception classes at run time: the class name and ancestry an object reports about
 * itself, the message held as QString and as UTF-8 bytes, messages built from a format and
 * arguments, and the helpers that throw. Objects are built directly except in the last test, where
 * Abort and RaiseLastOSError do the throwing.
 */
#include "RtlTestSupport.h"

#include "rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

TEST(ExceptionTest, ClassNamesAndAncestryAsThePlatformSpellsThem) {
    const EOutOfResources resources("sin recursos");
    // Reading through a base reference proves that the name comes from the object's real class,
    // not from the declared type.
    const Exception& base = resources;
    EXPECT_STREQ(base.ClassName(), "EOutOfResources");
    EXPECT_TRUE(base.InheritsFrom("EOutOfMemory"));
    EXPECT_TRUE(base.InheritsFrom("exception"));
    // Ancestor names match in either case, and a null name answers false instead of being
    // dereferenced.
    EXPECT_TRUE(base.InheritsFrom("EOUTOFRESOURCES"));
    EXPECT_FALSE(base.InheritsFrom("EConvertError"));
    EXPECT_FALSE(base.InheritsFrom(nullptr));
    EXPECT_NE(dynamic_cast<const EOutOfMemory*>(&base), nullptr);

    const EVariantTypeCastError cast("x");
    EXPECT_TRUE(cast.InheritsFrom("EVariantError"));
    EXPECT_STREQ(EDatabaseError("x").ClassName(), "EDatabaseError");
    EXPECT_STREQ(Exception("x").ClassName(), "Exception");
    EXPECT_STREQ(EOSError("x", 2).ClassName(), "EOSError");
}

TEST(ExceptionTest, MessageIsKeptAsTextAndAsUtf8) {
    EConvertError e("Conversión fallida");
    EXPECT_EQ(e.Message(), QString::fromUtf8("Conversión fallida"));
    EXPECT_STREQ(e.what(), "Conversi\xc3\xb3n fallida");
    // The bytes behind what() must follow a changed message, so a cached copy has to be renewed
    // here.
    e.SetMessage("otro");
    EXPECT_STREQ(e.what(), "otro");
}

TEST(ExceptionTest, FormattedMessages) {
    const auto e = CreateFmt<EDatabaseError>("No se ha asignado el parámetro %d de la consulta %s",
                                             {1, "QryNmPropa"});
    EXPECT_EQ(e.Message(), QString::fromUtf8("No se ha asignado el parámetro 1 de la consulta "
                                             "QryNmPropa"));
    EXPECT_EQ(Exception("%s-%d", {"a", 2}).Message(), "a-2");
}

TEST(ExceptionTest, AbortAndOperatingSystemFailures) {
    EXPECT_THROW(Abort(), EAbort);
    try {
        RaiseLastOSError(ENOENT);
        FAIL();
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_TRUE(e.Message().contains(SysErrorMessage(ENOENT)));
    }
}

} // namespace
