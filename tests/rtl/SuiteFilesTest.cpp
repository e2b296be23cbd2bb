// Suite paths resolved once per folder, and the advisory locks of the
// suite's writers as the "in use" test sees them from another process.

#include "RtlTestSupport.h"

#include "rtl/Classes.h"
#include "rtl/Exceptions.h"
#include "rtl/FileLocks.h"
#include "rtl/SuitePaths.h"
#include "rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rtl;

namespace {

TEST(SuitePathResolver, ExactSpellingFirstAndOneListingPerFolder) {
    rtltest::ScopedSuiteRoot root;
    ASSERT_TRUE(ForceDirectories("c:\\Tmp\\Salidas"));
    EXPECT_EQ(QDir(root.Path() + "/Tmp").entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"Salidas"});
    // Enough files that a listing made per lookup, rather than per folder, would show clearly in
    // the counts below.
    for (int i = 1; i <= 50; ++i)
        rtltest::WriteBytes(root.Path() + QStringLiteral("/Tmp/Salidas/E_%1.txt").arg(i), "x");

    TSuitePathResolver exacto;
    for (int i = 1; i <= 50; ++i)
        EXPECT_EQ(exacto.Resolve(QStringLiteral("C:\\Tmp\\Salidas\\E_%1.txt").arg(i)),
                  root.Path() + QStringLiteral("/Tmp/Salidas/E_%1.txt").arg(i));
    EXPECT_EQ(exacto.Listings(), 0) << "the caller's spelling exists: nothing is listed";

    // A new resolver, so its count starts at zero and nothing learned by the first one helps it.
    TSuitePathResolver otraGrafia;
    // Runs to 60 although only 50 files exist: the ten misses must be answered from the listing
    // already held, not by reading the folder again.
    for (int i = 1; i <= 60; ++i)
        otraGrafia.Resolve(QStringLiteral("c:\\TMP\\salidas\\e_%1.TXT").arg(i));
    EXPECT_EQ(otraGrafia.Listings(), 3) << "root, Tmp and Salidas, each once";
    EXPECT_EQ(otraGrafia.Resolve("c:\\tmp\\SALIDAS\\e_7.txt"),
              root.Path() + "/Tmp/Salidas/E_7.txt");
    // The folders come back in the spelling on disk, and only the missing last name keeps the
    // caller's.
    EXPECT_EQ(otraGrafia.Resolve("c:\\tmp\\SALIDAS\\Nuevo.txt"),
              root.Path() + "/Tmp/Salidas/Nuevo.txt");
}

// Both spellings of one suite path reach one file through every reader and writer.
TEST(SuitePathResolver, DosGrafiasUnArchivo) {
    rtltest::ScopedSuiteRoot root;
    ASSERT_TRUE(ForceDirectories("c:\\Vorden\\Export"));
    TStringList lineas;
    lineas.Add("uno");
    lineas.SaveToFile("C:\\Vorden\\Export\\Datos.txt");
    TStringList leidas;
    leidas.LoadFromFile("c:\\vorden\\export\\DATOS.TXT");
    EXPECT_EQ(leidas.Text(), lineas.Text());
    EXPECT_EQ(QDir(root.Path() + "/Vorden/Export").entryList(QDir::Files),
              QStringList{"Datos.txt"});
}

// Runs `prueba` in a child process and answers its exit code.
template <typename F> int enOtroProceso(F prueba) {
    const pid_t hijo = ::fork();
    // The child leaves through _exit, so it runs none of the parent's cleanup; a copied
    // ScopedSuiteRoot would otherwise remove the temporary folder still in use.
    if (hijo == 0)
        ::_exit(prueba() ? 0 : 1);
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    // A child killed by a signal gives -1, which neither of its two answers can be mistaken for.
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

TEST(FileLocks, EnUsoMientrasOtroLoEscribeOLoTieneAbierto) {
    rtltest::ScopedSuiteRoot root;
    const QString ruta = root.Path() + "/a.txt";
    rtltest::WriteBytes(ruta, "x");
    // The child exits with 0 when FileInUse answers true, so comparing with 0 turns the exit code
    // back into that answer.
    auto enUsoParaOtro = [&] { return enOtroProceso([&] { return FileInUse(ruta); }) == 0; };
    EXPECT_FALSE(enUsoParaOtro());
    {
        // The lock lasts as long as this pointer; the end of the block closes the file, and the
        // check after it sees the file free again.
        const std::unique_ptr<QFile> escrito = OpenLockedForWriting(ruta, false, ruta);
        EXPECT_TRUE(enUsoParaOtro()) << "a writer's lock";
    }
    EXPECT_FALSE(enUsoParaOtro());
    {
        // Open without any lock, as a program that knows nothing of ours.
        QFile abierto(ruta);
        ASSERT_TRUE(abierto.open(QIODevice::ReadOnly));
        EXPECT_TRUE(enUsoParaOtro()) << "held open for reading only";
    }
    EXPECT_FALSE(FileInUse(root.Path() + "/falta.txt"));
}

TEST(FileLocks, ElEscritorEsperaAlOtroYNoCortaSusLineas) {
    rtltest::ScopedSuiteRoot root;
    const QString ruta = root.Path() + "/b.txt";
    std::unique_ptr<QFile> primero = OpenLockedForWriting(ruta, false, ruta);
    primero->write("primero\n");
    // Puts the line into the file before the child tries, so there is content that a wrong
    // truncation would destroy.
    primero->flush();
    // Another process that cannot get the lock in time fails and empties nothing.
    EXPECT_EQ(enOtroProceso([&] {
                  try {
                      // The last argument limits the wait, since the parent holds the lock during
                      // the whole call and waiting longer could not help.
                      OpenLockedForWriting(ruta, false, ruta, 50);
                      return false;
                  } catch (const EInOutError&) {
                      return true;
                  }
              }),
              0);
    // Closes the file and gives up its lock, which the append below has to take anew.
    primero.reset();
    EXPECT_EQ(rtltest::ReadBytes(ruta), QByteArray("primero\n"));
    {
        // Here `true` asks for appending, so the first line stays in front of the second.
        const std::unique_ptr<QFile> agregado = OpenLockedForWriting(ruta, true, ruta);
        agregado->write("segundo\n");
    }
    EXPECT_EQ(rtltest::ReadBytes(ruta), QByteArray("primero\nsegundo\n"));
}

} // namespace
