// The report-engine components as a data module's definition stores them:
// the layout reads its own nested objects, its value event is bound by name
// to the module's handler, the wrappers give the engine the module's datasets.

#include "reportengine/FrxComponents.h"
#include "db/ClientDataSet.h"
#include "reportengine/LayoutBuilder.h"
#include "rtl/Exceptions.h"
#include "vcl/Classes.h"
#include "vcl/DefinitionError.h"
#include "vcl/Forms.h"
#include "vcl/Loader.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Plays the part of an application's data module: it is filled from the definition text, and its
// handler answers the values that the layout asks for.
class TDtmFrxPrueba : public vcl::TDataModule {
    VCL_COMPONENT(TDtmFrxPrueba, vcl::TDataModule)
public:
    explicit TDtmFrxPrueba(vcl::TComponent* owner = nullptr) : vcl::TDataModule(owner) {}
    // Names in the order the report asked for them, repeats included.
    QStringList pedidas;
    // The definition binds OnGetValue to this method by name. A name it does not know leaves Value
    // untouched, which prints as nothing.
    void frxPruebaGetValue(const QString& VarName, rtl::Variant& Value) {
        pedidas << VarName;
        if (VarName == u"gStCodUsua")
            Value = rtl::Variant(u"ADMIN"_qs);
    }
};

// Initialising this constant registers the class and its handler before main starts, so the loader
// can find both by name in any test.
const bool registrado = [] {
    vcl::RegisterClass<TDtmFrxPrueba>();
    vcl::RegisterHandler<TDtmFrxPrueba>("frxPruebaGetValue", &TDtmFrxPrueba::frxPruebaGetValue);
    return true;
}();

// The loader repeats this name in its errors, where the last test looks for it.
const QString kArchivo = u"DtmFrxPrueba.dfm"_qs;

// The report refers to frxDBLista, which is defined after it, so loading must also resolve forward
// references. The script counts printed rows in gInFilas, and #218 is the character Ú. The last
// test replaces pieces of this text and calculates their line from the first occurrence, so each
// of those pieces must appear once.
const QString kDefinicion = QStringLiteral(R"(object DtmFrxPrueba: TDtmFrxPrueba
  object CdsLista: TClientDataSet
    FieldDefs = <
      item
        Name = 'TXT_LINE'
        DataType = ftString
        Size = 40
      end>
  end
  object frxPrueba: TfrxReport
    Version = '5.6.1'
    PrintOptions.Printer = 'Por defecto'
    ScriptText.Strings = (
      'var gInFilas: Integer;'
      'procedure MasterData1OnAfterPrint(Sender: TfrxComponent);'
      'begin'
      '  gInFilas := gInFilas + 1;'
      'end;'
      'begin'
      '  gInFilas := 0;'
      'end.')
    OnGetValue = frxPruebaGetValue
    Datasets = <
      item
        DataSet = frxDBLista
        DataSetName = 'CdsLista'
      end>
    Variables = <>
    Style = <>
    object Page1: TfrxReportPage
      PaperWidth = 215.9
      PaperHeight = 279.4
      PaperSize = 1
      object MasterData1: TfrxMasterData
        Top = 20
        Height = 5
        DataSetName = 'CdsLista'
        OnAfterPrint = 'MasterData1OnAfterPrint'
        object Memo1: TfrxMemoView
          Width = 60
          Height = 5
          HAlign = haRight
          Memo.UTF8 = (
            '[CdsLista."TXT_LINE"]')
        end
      end
      object PageFooter1: TfrxPageFooter
        Top = 60
        Height = 5
        object Memo2: TfrxMemoView
          Width = 120
          Height = 5
          Memo.UTF8 = (
            'Usuario: [gStCodUsua] filas [gInFilas] '#218'ltima [gStOtra]')
        end
      end
    end
  end
  object frxDBLista: TfrxDBDataset
    UserName = 'CdsLista'
    CloseDataSource = False
    DataSet = CdsLista
    BCDToCurrency = False
  end
  object frxPDFExport1: TfrxPDFExport
    UseFileCache = True
    ShowProgress = True
    OverwritePrompt = False
    HTMLTags = True
    Quality = 95
    Author = 'FastReport'
    Subject = 'FastReport PDF export'
    ProtectionFlags = [ePrint, eModify, eCopy, eAnnot]
    HideToolbar = False
  end
  object frxDesigner1: TfrxDesigner
    DefaultScriptLanguage = 'PascalScript'
    DefaultFont.Size = 10
    DefaultFont.Name = 'Arial'
    DefaultLeftMargin = 10
    DefaultPaperSize = 9
    DefaultOrientation = poPortrait
    TemplateExt = 'fr3'
    Restrictions = []
    MemoParentFont = False
  end
end
)");

class FrxComponentes : public ::testing::Test {
protected:
    // Loads the definition and then creates the dataset from the stored field definitions, which
    // must exist before rows can be added. The three rows are the expected detail lines.
    void Cargar(const QString& texto = kDefinicion) {
        vcl::LoadInstanceFrom(modulo, {{kArchivo, texto}});
        lista = dynamic_cast<db::TClientDataSet*>(modulo.FindComponent(u"CdsLista"_qs));
        reporte = dynamic_cast<frx::TfrxReport*>(modulo.FindComponent(u"frxPrueba"_qs));
        ASSERT_NE(lista, nullptr);
        ASSERT_NE(reporte, nullptr);
        lista->CreateDataSet();
        for (const char* linea : {"primera", "segunda", "tercera"})
            lista->AppendRecord({rtl::Variant(QString::fromLatin1(linea))});
    }
    static QStringList Textos(const report::PreparedReport& preparado) {
        QStringList out;
        for (const report::PreparedPage& page : preparado.pages)
            for (const report::PreparedText* t : page.texts())
                out << t->plainText;
        return out;
    }
    // Owns the loaded components. lista and reporte merely point into it and are set by Cargar.
    TDtmFrxPrueba modulo;
    db::TClientDataSet* lista = nullptr;
    frx::TfrxReport* reporte = nullptr;
};

TEST_F(FrxComponentes, TheLayoutItsWrappersAndTheValueEventComeFromTheDefinition) {
    Cargar();
    EXPECT_EQ(reporte->DataSetNames(), QStringList{u"CdsLista"_qs});
    ASSERT_EQ(reporte->Engine().Pages().size(), 1u);
    // The two bands are MasterData1 and PageFooter1. The memos hang below them and are not
    // counted.
    EXPECT_EQ(reporte->Engine().Pages().front()->bands.size(), 2u);
    auto* wrapper = dynamic_cast<frx::TfrxDBDataset*>(modulo.FindComponent(u"frxDBLista"_qs));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->UserName, u"CdsLista"_qs);
    EXPECT_EQ(wrapper->DataSet(), lista);
    EXPECT_FALSE(wrapper->CloseDataSource);

    ASSERT_TRUE(reporte->PrepareReport());
    // The script sets gInFilas to 0 and adds one after each of the three rows, and the footer
    // prints later, hence "filas 3". The text ends in a space because gStOtra has no answer.
    EXPECT_EQ(Textos(reporte->Engine().PreparedPages()),
              (QStringList{u"primera"_qs, u"segunda"_qs, u"tercera"_qs,
                           u"Usuario: ADMIN filas 3 Última "_qs}));
    // Asked by its exact name; one the module does not answer prints nothing.
    EXPECT_TRUE(modulo.pedidas.contains(u"gStOtra"_qs));
    EXPECT_TRUE(lista->Active()) << "the wrapper does not close its dataset";

    // The same wrapper with the flag turned on: preparing now closes the dataset when it finishes,
    // the opposite of the check above.
    wrapper->CloseDataSource = true;
    ASSERT_TRUE(reporte->PrepareReport());
    EXPECT_FALSE(lista->Active());
}

TEST_F(FrxComponentes, ExportAndDesignerKeepTheirStoredSettings) {
    Cargar();
    auto* pdf = dynamic_cast<frx::TfrxPDFExport*>(modulo.FindComponent(u"frxPDFExport1"_qs));
    auto* disenador = dynamic_cast<frx::TfrxDesigner*>(modulo.FindComponent(u"frxDesigner1"_qs));
    ASSERT_NE(pdf, nullptr);
    ASSERT_NE(disenador, nullptr);
    EXPECT_EQ(pdf->Author(), u"FastReport"_qs);
    EXPECT_EQ(pdf->Subject(), u"FastReport PDF export"_qs);
    EXPECT_EQ(pdf->Quality, 95);
    EXPECT_TRUE(pdf->HTMLTags);
    EXPECT_FALSE(pdf->OverwritePrompt);
    EXPECT_EQ(disenador->DefaultFontName, u"Arial"_qs);
    EXPECT_DOUBLE_EQ(disenador->DefaultFontSize, 10);
    EXPECT_EQ(disenador->DefaultPaperSize, 9);
    EXPECT_EQ(disenador->TemplateExt, u"fr3"_qs);

    // The name is checked on export, so a first call without one must throw. Without ADD_FAILURE,
    // a silent success would pass the test.
    try {
        reporte->Export(*pdf); // prepares first: nothing was prepared yet
        ADD_FAILURE() << "exported without a file name";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), u"No se indicó el archivo de la exportación"_qs);
    }
    QTemporaryDir dir;
    pdf->SetFileName(dir.filePath(u"prueba.pdf"_qs));
    reporte->Export(*pdf);
    QFile file(pdf->FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF file begins with these characters, so this shows that a document was written without
    // depending on its content.
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
}

TEST_F(FrxComponentes, TheStoredLayoutTextBuildsTheSameReport) {
    Cargar();
    ASSERT_TRUE(reporte->PrepareReport());
    const QStringList esperados = Textos(reporte->Engine().PreparedPages());
    EXPECT_TRUE(reporte->LayoutText().startsWith(u"object frxPrueba: TfrxReport\n"_qs));

    report::TfrxReport copia;
    // Builds a bare engine report from the stored text, with no module behind it. The dataset and
    // the value event, which loading normally connects, have to be supplied by hand.
    report::BuildReportFromText(copia, reporte->LayoutText(), u"frxPrueba"_qs);
    // The name must equal the DataSetName used in the layout, as the band and the memo expression
    // find their data through it.
    copia.AddDataSet(u"CdsLista"_qs, *lista);
    copia.OnGetValue = reporte->Engine().OnGetValue;
    ASSERT_TRUE(copia.PrepareReport());
    EXPECT_EQ(Textos(copia.PreparedPages()), esperados);
}

// The preview is modal: its state is read, and it is closed, from inside its loop.
bool EditarHabilitadoEnLaVistaPrevia(frx::TfrxReport& reporte) {
    bool habilitado = false, vista = false;
    // ShowReport does not return while the dialog is open. A timer of zero, queued beforehand,
    // fires inside the dialog's event loop, and the captured locals are still alive there.
    QTimer::singleShot(0, [&] {
        if (auto* dialogo = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            vista = true;
            auto* editar = dialogo->findChild<QAction*>(u"actEdit"_qs);
            // A dialog without the action counts the same as one with the action disabled.
            habilitado = editar && editar->isEnabled();
            // Ends the modal loop; without it ShowReport would never return and the test would
            // hang.
            dialogo->reject();
        }
    });
    reporte.ShowReport();
    EXPECT_TRUE(vista) << "the preview was shown";
    return habilitado;
}

TEST_F(FrxComponentes, ThePreviewOffersTheLayoutEditorOnlyWithADesignerInTheModule) {
    Cargar();
    EXPECT_TRUE(EditarHabilitadoEnLaVistaPrevia(*reporte));
    EXPECT_FALSE(reporte->Engine().PreparedPages().isEmpty()) << "ShowReport prepares first";
    // Deleting the component also takes it out of its module, so the second preview finds no
    // designer.
    delete modulo.FindComponent(u"frxDesigner1"_qs);
    EXPECT_FALSE(EditarHabilitadoEnLaVistaPrevia(*reporte));
}

TEST(FrxComponentesErrores, AFaultNamesTheFileAndTheLine) {
    struct Caso {
        // cambiar is the text to replace, por the faulty text put in its place, and motivo the
        // word the error message must mention.
        QString cambiar, por, motivo;
    };
    // The cases cover an unknown enumeration value, an unknown class, a handler that is not
    // registered, an unknown property and a value of the wrong type.
    const Caso casos[] = {
        {u"HAlign = haRight"_qs, u"HAlign = haArriba"_qs, u"haArriba"_qs},
        {u"object Memo2: TfrxMemoView"_qs, u"object Memo2: TfrxNada"_qs, u"TfrxNada"_qs},
        {u"OnGetValue = frxPruebaGetValue"_qs, u"OnGetValue = NoExiste"_qs, u"NoExiste"_qs},
        {u"BCDToCurrency = False"_qs, u"Desconocida = False"_qs, u"Desconocida"_qs},
        {u"Quality = 95"_qs, u"Quality = 'alta'"_qs, u"Quality"_qs},
    };
    for (const Caso& c : casos) {
        QString texto = kDefinicion;
        const int linea = texto.left(texto.indexOf(c.cambiar)).count(u'\n') + 1;
        texto.replace(c.cambiar, c.por);
        // A new module for each case, so that components left by a load that failed halfway cannot
        // affect the next one.
        TDtmFrxPrueba modulo;
        try {
            vcl::LoadInstanceFrom(modulo, {{kArchivo, texto}});
            ADD_FAILURE() << "aceptada: " << c.por.toStdString();
        } catch (const vcl::EReadError& e) {
            EXPECT_EQ(e.FileName(), kArchivo) << e.Message().toStdString();
            EXPECT_EQ(e.Line(), linea) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(c.motivo)) << e.Message().toStdString();
        }
    }
}

} // namespace
