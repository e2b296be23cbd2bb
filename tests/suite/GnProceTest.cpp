// MVGnProceME: the ancestor form's remote function and the about box.

#include "FakeServer.h"

#include "suite/FrmCliAncestro.h"
#include "suite/FrmGnAcerc.h"

#include "vcl/Buttons.h"
#include "vcl/StdCtrls.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace suite;

namespace {

// The answer comes back by three ways: 7 as the result, 42 through out and "eco" through error.
// Both variables travel with the input 21, which is why the server records three arguments.
TEST(FrmCliAncestro, ExecRemoteFunctionPassesArgumentsByReference) {
    TFrmCliAncestro form;
    auto* server = new suitetest::FakeServer(&form);
    rtl::Variant out;
    QString error;
    EXPECT_EQ(form.ExecRemoteFunction(server, "Eco", rtl::Variant(21), out, error), 7);
    EXPECT_EQ(out.ToInteger(), 42);
    EXPECT_EQ(error, "eco");
    const remote::Json& call = server->State().calls.back();
    EXPECT_EQ(call["method"], "Eco");
    EXPECT_EQ(call["args"].size(), 3u);
}

// An unknown method, a null server and a blank method name all end in an exception, so a caller
// can't mistake them for an integer result.
TEST(FrmCliAncestro, FailuresGoToTheCaller) {
    TFrmCliAncestro form;
    auto* server = new suitetest::FakeServer(&form);
    rtl::Variant out;
    QString error;
    EXPECT_THROW(form.ExecRemoteFunction(server, "NoExiste", rtl::Variant(1), out, error),
                 rtl::Exception);
    EXPECT_THROW(form.ExecRemoteFunction(nullptr, "Eco", rtl::Variant(1), out, error),
                 rtl::Exception);
    EXPECT_THROW(form.ExecRemoteFunction(server, " ", rtl::Variant(1), out, error), rtl::Exception);
}

TEST(FrmGnAcerc, ShowsTheSixTextsModallyWithTheModalEvents) {
    vcl::TForm owner;
    vcl::TApplicationEvents events(&owner);
    int begins = 0, ends = 0;
    events.OnModalBegin = [&](vcl::TObject*) { ++begins; };
    events.OnModalEnd = [&](vcl::TObject*) { ++ends; };

    FrmGnAcerc = new TFrmGnAcerc(&owner);
    FrmGnAcerc->PGn_Acercade("Resumen Parafiscales por Caja", "VNmZelbo", "26/12/2026 10:00",
                             "1.0.0", "26/12/2026", "2.3");
    const QStringList shown{
        FrmGnAcerc->Titulo()->Caption(),        FrmGnAcerc->Programa()->Caption(),
        FrmGnAcerc->FechaHost()->Caption(),     FrmGnAcerc->VersionHost()->Caption(),
        FrmGnAcerc->FechaServidor()->Caption(), FrmGnAcerc->VersionServidor()->Caption()};
    const QStringList expected{"Resumen Parafiscales por Caja",
                               "VNmZelbo",
                               "26/12/2026 10:00",
                               "1.0.0",
                               "26/12/2026",
                               "2.3"};
    // Only the end of each caption is compared, which leaves room for a label before the value.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(shown[i].endsWith(expected[i])) << shown[i].toStdString();
    EXPECT_TRUE(FrmGnAcerc->Caption().contains("Resumen Parafiscales por Caja"));

    bool visibleWhileModal = false;
    // ShowModal blocks until the window closes, so the click must be queued before it; the timer
    // then fires inside the modal loop. Reading begins there shows that OnModalBegin has already
    // run while the window is up.
    QTimer::singleShot(0, [&] {
        visibleWhileModal = FrmGnAcerc->Widget()->isVisible() && begins == 1;
        QTest::mouseClick(FrmGnAcerc->BtnAceptar()->Button(), Qt::LeftButton);
    });
    EXPECT_EQ(FrmGnAcerc->ShowModal(), vcl::mrOk);
    EXPECT_TRUE(visibleWhileModal);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    // FrmGnAcerc is a global pointer, so it is freed and cleared here, before the local owner goes
    // out of scope.
    vcl::FreeAndNil(FrmGnAcerc);
}

} // namespace
