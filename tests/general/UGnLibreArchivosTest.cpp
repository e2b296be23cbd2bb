// Stopwatch and elapsed time, file-name sequences and the settings file.

#include "general/UGnLibre.h"
#include "rtl/Exceptions.h"
#include "rtl/FormatSettings.h"
#include "rtl/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QStringConverter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace rtl;

namespace {

// Moves the start of slot 2 back by 1/24 of a day instead of waiting an hour. Two readings in a
// row must not go down, so reading does not restart the slot, and slot 3 must stay below an hour,
// so the slots do not affect each other.
TEST(Cronometro, RanurasIndependientesQueSiguenCorriendo) {
    TDtmGnLibre gn;
    gn.IniciarCronometro(3);
    gn.IniciarCronometro(2);
    gDtCronometros[2] -= 1.0 / 24; // started an hour ago
    const TDateTime primera = gn.GetTiempoCronometro(2);
    const TDateTime segunda = gn.GetTiempoCronometro(2);
    // The tolerance of 1e-9 days is under a tenth of a millisecond and covers the rounding of the
    // subtraction.
    EXPECT_GE(primera, 1.0 / 24 - 1e-9);
    EXPECT_GE(segunda, primera);
    EXPECT_LT(gn.GetTiempoCronometro(3), 1.0 / 24);
    // Slot 5 holds zero, so the elapsed time is the current date-time itself, compared within one
    // second. No other test here starts this slot.
    EXPECT_NEAR(gn.Cronometro(5, u'R'), Now(), 1.0 / 86400) << "never started: since day zero";
}

// The actions are case-sensitive: 'i' and 'r' are refused where 'I' and 'R' work. Slots run from 1
// to 5, so 0 and 6 are refused with valid actions.
TEST(Cronometro, AccionOCronometroInvalido) {
    TDtmGnLibre gn;
    for (QChar accion : {u'i', u'r', u'X'}) {
        try {
            gn.Cronometro(1, accion);
            ADD_FAILURE() << "sin excepción";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Accion inválida para la función Cronometro"));
        }
    }
    EXPECT_THROW(gn.Cronometro(0, u'I'), Exception);
    EXPECT_THROW(gn.Cronometro(6, u'R'), Exception);
}

TEST(SumaATiempo, AcarreaHaciaArribaYDejaSoloLaHora) {
    TDtmGnLibre gn;
    // The units are L for milliseconds, S, M and H, in either case. An unknown unit such as X adds
    // nothing but still drops the date: 2023-05-01 08:15:30.250 gives 08:15:30.250. With 150
    // minutes, 10:00 becomes 12:30.
    struct Caso {
        TDateTime tiempo;
        qint16 cantidad;
        QChar unidad;
        TDateTime esperado;
    } casos[] = {
        {EncodeTime(10, 59, 59, 999), 1, u'L', EncodeTime(11, 0, 0, 0)},
        {EncodeTime(10, 0, 0, 0), 90, u'S', EncodeTime(10, 1, 30, 0)},
        {EncodeTime(10, 0, 0, 0), 150, u'm', EncodeTime(12, 30, 0, 0)},
        {EncodeTime(10, 0, 0, 0), 2, u'h', EncodeTime(12, 0, 0, 0)},
        {EncodeDate(2023, 5, 1) + EncodeTime(8, 15, 30, 250), 5, u'X', EncodeTime(8, 15, 30, 250)},
        {EncodeTime(10, 5, 0, 0), -10, u'M', EncodeTime(9, 55, 0, 0)},
    };
    for (const auto& c : casos)
        EXPECT_NEAR(gn.SumaATiempo(c.cantidad, c.unidad, c.tiempo), c.esperado, 1e-9);
    // The result does not wrap around midnight: 23:30 plus 45 minutes would be 24:15, and 00:30
    // less an hour would be negative, so both raise.
    EXPECT_THROW(gn.SumaATiempo(45, u'M', EncodeTime(23, 30, 0, 0)), EConvertError);
    EXPECT_THROW(gn.SumaATiempo(-1, u'H', EncodeTime(0, 30, 0, 0)), EConvertError);
}

TEST(TimeEllapsed, PartesConSigno) {
    TDtmGnLibre gn;
    const TDateTime ocho = EncodeDate(2023, 5, 1) + EncodeTime(8, 0, 0, 0);
    // The 750 milliseconds are cut off, not rounded up to 16 seconds.
    EXPECT_EQ(gn.TimeEllapsed(ocho, EncodeDate(2023, 5, 1) + EncodeTime(9, 30, 15, 750)),
              QStringLiteral("0D:1H:30M:15S."));
    // The difference is 2.125 days, and 0.125 of a day is 3 hours.
    EXPECT_EQ(gn.TimeEllapsed(0.5, 2.625), QStringLiteral("2D:3H:0M:0S."));
    const TDateTime dia = EncodeDate(2023, 5, 1);
    // Minus 90 seconds is split so that each non-zero part has its own sign; the zero parts show
    // none.
    EXPECT_EQ(gn.TimeEllapsed(dia + EncodeTime(10, 0, 0, 0), dia + EncodeTime(9, 58, 30, 0)),
              QStringLiteral("0D:0H:-1M:-30S."));
    EXPECT_EQ(gn.TimeEllapsed(ocho, ocho), QStringLiteral("0D:0H:0M:0S."));
    // Rounded to the millisecond, then cut: 999.4 ms is not yet a second.
    EXPECT_EQ(gn.TimeEllapsed(0.0, 0.9994 / 86400), QStringLiteral("0D:0H:0M:0S."));
}

// The spans hold at every moment of a day, not only at those a date-time
// stores exactly.
TEST(TimeEllapsed, MismaDuracionATodaHora) {
    TDtmGnLibre gn;
    const TDateTime dia = EncodeDate(2024, 2, 29);
    // Builds a time from the second of the day: 3661 gives 01:01:01.
    auto momento = [&](int segundo, int milisegundo) {
        return dia + EncodeTime(segundo / 3600, segundo / 60 % 60, segundo % 60, milisegundo);
    };
    // Stopping 90 seconds before midnight keeps the later moment within the day, as EncodeTime
    // takes hours up to 23. The step of 7 shares no factor with 60, so the seconds and minutes
    // vary over their whole range.
    for (int segundo = 0; segundo < 86400 - 90; segundo += 7) {
        // Both ends get the same milliseconds, so the true span is a whole number of seconds and
        // any lost second comes from rounding.
        const int ms = segundo % 1000;
        const TDateTime inicio = momento(segundo, ms);
        ASSERT_EQ(gn.TimeEllapsed(inicio, momento(segundo + 90, ms)),
                  QStringLiteral("0D:0H:1M:30S."))
            << segundo;
        ASSERT_EQ(gn.TimeEllapsed(inicio, momento(segundo + 1, ms)), QStringLiteral("0D:0H:0M:1S."))
            << segundo;
        ASSERT_EQ(gn.TimeEllapsed(momento(segundo + 90, ms), inicio),
                  QStringLiteral("0D:0H:-1M:-30S."))
            << segundo;
    }
}

// Each test gets a new fixture, and so an empty folder of its own that is deleted with it.
class Archivos : public ::testing::Test {
protected:
    QString ruta(const QString& nombre) const { return dir.filePath(nombre); }
    void crear(const QString& nombre) const {
        QFile f(ruta(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Holds an exclusive lock as another program of the suite would.
    int bloquear(const QString& nombre) const {
        // flock belongs to the open file description and not to the process, so a lock taken here
        // also stops another open of the same file within this program. The caller closes the
        // descriptor, which releases the lock.
        const int fd = ::open(QFile::encodeName(ruta(nombre)).constData(), O_RDWR);
        EXPECT_GE(fd, 0);
        // LOCK_NB makes a lock that is already taken fail at once instead of hanging the test.
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        return fd;
    }
    QTemporaryDir dir;
    TDtmGnLibre gn;
};

// The number goes before the last extension only, as in Datos.2019_001.csv, or at the end when
// there is none. It is added even if the plain name is free, and a missing folder is no error.
TEST_F(Archivos, SecuenciaNuncaDevuelveElNombreSinNumero) {
    crear(QStringLiteral("Export.txt"));
    EXPECT_EQ(gn.GenerarSecuenciaArchivo(ruta("Export.txt"), true), ruta("Export_001.txt"));
    EXPECT_EQ(gn.GenerarSecuenciaArchivo(ruta("Salida"), false), ruta("Salida_001"));
    EXPECT_EQ(gn.GenerarSecuenciaArchivo(ruta("Datos.2019.csv"), false),
              ruta("Datos.2019_001.csv"));
    EXPECT_EQ(gn.GenerarSecuenciaArchivo(ruta("no/existe/x.txt"), false),
              ruta("no/existe/x_001.txt"));
}

// With true the first existing file that can be used is taken again; with false existing files are
// skipped, so 001 and 002 lead to 003. A lock on 001 makes the reusing call move on to 002.
TEST_F(Archivos, SecuenciaReusaOSaltaLosExistentes) {
    crear(QStringLiteral("Export_001.txt"));
    crear(QStringLiteral("Export_002.txt"));
    EXPECT_EQ(gn.GenerarSecuenciaArchivo(ruta("Export.txt"), true), ruta("Export_001.txt"));
    EXPECT_EQ(gn.GenerarSecuenciaArchivo(ruta("Export.txt"), false), ruta("Export_003.txt"));
    const int fd = bloquear(QStringLiteral("Export_001.txt"));
    EXPECT_EQ(gn.GenerarSecuenciaArchivo(ruta("Export.txt"), true), ruta("Export_002.txt"));
    ::close(fd);
}

// Three digits are a minimum width: with 001 to 999 taken the name grows to four digits.
TEST_F(Archivos, SecuenciaPasaDe999A1000) {
    for (int i = 1; i <= 999; ++i)
        crear(QStringLiteral("E_%1.txt").arg(i, 3, 10, QChar(u'0')));
    EXPECT_EQ(gn.GenerarSecuenciaArchivo(ruta("E.txt"), false), ruta("E_1000.txt"));
}

// A missing file is not in use. A lock, a plain open handle and a file without write permission
// each count as in use, and the first two stop counting once closed.
TEST_F(Archivos, ArchivoEnUso) {
    EXPECT_FALSE(gn.ArchivoenUso(ruta("falta.txt")));
    crear(QStringLiteral("libre.txt"));
    EXPECT_FALSE(gn.ArchivoenUso(ruta("libre.txt")));
    const int fd = bloquear(QStringLiteral("libre.txt"));
    EXPECT_TRUE(gn.ArchivoenUso(ruta("libre.txt")));
    ::close(fd);
    EXPECT_FALSE(gn.ArchivoenUso(ruta("libre.txt")));
    {
        // Held open without any lock, as a program that knows nothing of ours.
        QFile abierto(ruta("libre.txt"));
        ASSERT_TRUE(abierto.open(QIODevice::ReadOnly));
        EXPECT_TRUE(gn.ArchivoenUso(ruta("libre.txt")));
    }
    EXPECT_FALSE(gn.ArchivoenUso(ruta("libre.txt")));
    crear(QStringLiteral("solo.txt"));
    QFile::setPermissions(ruta("solo.txt"), QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_TRUE(gn.ArchivoenUso(ruta("solo.txt")));
}

// This overload takes the extension without its dot and answers through its last argument. Three
// digits and ".txt" add seven characters, and the leading zero keeps the number within 000 to 099.
TEST_F(Archivos, NombreAlAzarConTresDigitos) {
    QString elegido;
    gn.GenerarSecuenciaArchivo(ruta("Errores"), QStringLiteral("txt"), elegido);
    ASSERT_TRUE(elegido.startsWith(ruta("Errores")));
    ASSERT_TRUE(elegido.endsWith(QStringLiteral(".txt")));
    const QString numero = elegido.mid(ruta("Errores").size(), 3);
    EXPECT_EQ(elegido.size(), ruta("Errores").size() + 7);
    EXPECT_TRUE(numero.startsWith(u'0')) << numero.toStdString();
}

TEST_F(Archivos, NombreAlAzarAceptaExistenteEscribibleYFallaSiTodosEstanTomados) {
    std::vector<int> bloqueos;
    for (int i = 0; i < 100; ++i) {
        const QString nombre = QStringLiteral("Err%1.log").arg(i, 3, 10, QChar(u'0'));
        crear(nombre);
        // Leaves 042 as the one free name, so the random choice must reach it among the hundred
        // candidates, however it begins.
        if (i != 42)
            bloqueos.push_back(bloquear(nombre));
    }
    QString elegido;
    gn.GenerarSecuenciaArchivo(ruta("Err"), QStringLiteral("log"), elegido);
    EXPECT_EQ(elegido, ruta("Err042.log"));
    // Getting this lock also shows that the chosen file was not left locked. With all hundred
    // taken, the next call must raise instead of searching for ever.
    bloqueos.push_back(bloquear(QStringLiteral("Err042.log")));
    EXPECT_THROW(gn.GenerarSecuenciaArchivo(ruta("Err"), QStringLiteral("log"), elegido),
                 Exception);
    for (int fd : bloqueos)
        ::close(fd);
}

// Without a file the call raises. With one, the title is written in UTF-8 followed by a space and
// a line feed; the file is closed first so that its buffer is on disk before it is read back.
TEST_F(Archivos, GrabarTituloSoloConArchivoAbierto) {
    EXPECT_THROW(gn.GrabarTitulo(QStringLiteral("Título")), EInOutError);
    gn.gTxArcErro = std::make_unique<QFile>(ruta("errores.txt"));
    ASSERT_TRUE(gn.gTxArcErro->open(QIODevice::WriteOnly));
    gn.GrabarTitulo(QStringLiteral("Título"));
    gn.gTxArcErro->close();
    QFile f(ruta("errores.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("Título \n"));
}

// Through a suite path the folder keeps the caller's spelling, so every
// later candidate is found at first try; files of another spelling are still
// found, and the answer keeps the caller's spelling.
TEST(SecuenciaRutaDeLaSuite, CarpetaConLaGrafiaDelLlamador) {
    QTemporaryDir raiz;
    // The variable belongs to the whole process, so its value is kept and put back at the end.
    const QByteArray anterior = qgetenv("VORDEN_ROOT");
    qputenv("VORDEN_ROOT", QFile::encodeName(raiz.path()));
    TDtmGnLibre gn;
    // The drive letter falls away and the rest is placed under the root, so c:\Tmp\Salidas becomes
    // Tmp/Salidas in the temporary folder.
    ASSERT_TRUE(ForceDirectories(QStringLiteral("c:\\Tmp\\Salidas")));
    EXPECT_TRUE(QDir(raiz.filePath(QStringLiteral("Tmp/Salidas"))).exists());
    for (const char* nombre : {"Export_001.txt", "export_002.TXT"}) {
        QFile f(raiz.filePath(QStringLiteral("Tmp/Salidas/") + QLatin1String(nombre)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Names match whatever their case: Export_001.txt and export_002.TXT are both taken, so the
    // answer is 003.
    EXPECT_EQ(gn.GenerarSecuenciaArchivo(QStringLiteral("C:\\TMP\\salidas\\Export.txt"), false),
              QStringLiteral("C:\\TMP\\salidas\\Export_003.txt"));
    EXPECT_EQ(gn.GenerarSecuenciaArchivo(QStringLiteral("c:\\Tmp\\Salidas\\Export.txt"), true),
              QStringLiteral("c:\\Tmp\\Salidas\\Export_001.txt"));
    // A path that would climb out of the root names no file: its first candidate.
    EXPECT_EQ(gn.GenerarSecuenciaArchivo(QStringLiteral("c:\\..\\tmp\\x.txt"), false),
              QStringLiteral("c:\\..\\tmp\\x_001.txt"));
    qputenv("VORDEN_ROOT", anterior);
}

// Points the suite's root to a temporary folder and lets a test write its own Textos.ini there.
// The root variable and FormatSettings are global to the process, so both are saved before each
// test and restored after it, even when an ASSERT ends the test early.
class Textos : public ::testing::Test {
protected:
    void SetUp() override {
        anterior = qgetenv("VORDEN_ROOT");
        qputenv("VORDEN_ROOT", QFile::encodeName(raiz.path()));
        // Opening a file for writing does not create folders, so escribir needs this path to
        // exist.
        QDir(raiz.path()).mkpath(QStringLiteral("Vorden/Version"));
        guardado = FormatSettings();
    }
    void TearDown() override {
        qputenv("VORDEN_ROOT", anterior);
        FormatSettings() = guardado;
    }
    // Replaces the whole file, which is closed on return, so the code under test reads just this
    // content.
    void escribir(const QByteArray& contenido) const {
        QFile f(raiz.filePath(QStringLiteral("Vorden/Version/Textos.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
    }
    QTemporaryDir raiz;
    QByteArray anterior;
    TFormatSettings guardado;
    TDtmGnLibre gn;
};

TEST_F(Textos, VersionMSSQL) {
    EXPECT_EQ(gn.VersionMSSQL(), 65) << "missing file";
    // 65 is the answer when the file, the section or a readable number is missing. A number too
    // large is cut to 16 bits: 70000 - 65536 = 4464.
    const std::pair<QByteArray, qint16> casos[] = {
        {"[VERSION]\r\nMSSQL=80\r\n", 80},
        {"[VERSION]\r\nMSSQL=abc\r\n", 65},
        {"[VERSION]\r\nMSSQL=70000\r\n", 4464},
        {"[OTRA]\r\nMSSQL=80\r\n", 65},
    };
    // The same gn reads each new content, so the value must not be kept from one call to the next.
    for (const auto& [contenido, version] : casos) {
        escribir(contenido);
        EXPECT_EQ(gn.VersionMSSQL(), version) << contenido.constData();
    }
}

TEST_F(Textos, VersionMSSQLConMarcaDeOrdenYArchivoIlegible) {
    const QByteArray ini("[VERSION]\r\nMSSQL=90\r\n");
    // The encoders put a byte order mark in front, from which the reader must tell the encoding.
    QStringEncoder utf16le(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
    QStringEncoder utf16be(QStringConverter::Utf16BE, QStringEncoder::Flag::WriteBom);
    for (const QByteArray& contenido :
         {QByteArray(utf16le.encode(QString::fromLatin1(ini))),
          QByteArray(utf16be.encode(QString::fromLatin1(ini))), QByteArray("\xEF\xBB\xBF") + ini}) {
        escribir(contenido);
        // On failure the first four bytes name the case: fffe5b00, feff005b or efbbbf5b.
        EXPECT_EQ(gn.VersionMSSQL(), 90) << contenido.toHex().left(8).constData();
    }
    // A folder where the file should be cannot be read: the default, no failure.
    const QString ruta = raiz.filePath(QStringLiteral("Vorden/Version/Textos.ini"));
    // The file must go first, because mkpath cannot create a folder where a file stands.
    QFile::remove(ruta);
    ASSERT_TRUE(QDir().mkpath(ruta));
    EXPECT_EQ(gn.VersionMSSQL(), 65);
}

// A missing section and an empty format are refused with the same message.
TEST_F(Textos, FechaServidor) {
    const TDateTime fecha = EncodeDate(2021, 3, 5);
    for (const QByteArray& sinFormato :
         {QByteArray("[OTRA]\r\n"), QByteArray("[FormatoFechaServidor]\r\nFormato=\r\n")}) {
        escribir(sinFormato);
        try {
            gn.FechaServidor(fecha);
            ADD_FAILURE() << "sin excepción";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("No se ha configurado un formato para fecha de servidor"));
        }
    }
    escribir("[FormatoFechaServidor]\r\nFormato=dd/mm/yyyy\r\n");
    // The slash in the format stands for the current date separator, so the same file gives
    // 05/03/2021 and then 05-03-2021. TearDown undoes the change.
    FormatSettings().DateSeparator = u'/';
    EXPECT_EQ(gn.FechaServidor(fecha), QStringLiteral("05/03/2021"));
    FormatSettings().DateSeparator = u'-';
    EXPECT_EQ(gn.FechaServidor(fecha), QStringLiteral("05-03-2021"));
    // The order of the parts comes from the format too, here with the year first.
    escribir("[FormatoFechaServidor]\r\nFormato=yyyy-mm-dd\r\n");
    EXPECT_EQ(gn.FechaServidor(fecha), QStringLiteral("2021-03-05"));
}

} // namespace
