// `ostravel templates [--json]`: the templates the design wizard offers.
// `ostravel new OUT.bcp --template CATEGORY/NAME [--background FILE|NAME] [--set FIELD=VALUE]...
// [--contact N]`: a design from a template with the wizard's substitution, saved to OUT; the
// details come from the N-th contact of the personal database as the wizard's Pick button
// takes them, and --set changes single fields of them.
#include "cli/Commands.h"

#include "contacts/TBinaryDataSet.h"
#include "contacts/PersonalData.h"
#include "document/DesignDocument.h"
#include "pictures/PictureHelpers.h"
#include "platform/ProgramFolder.h"
#include "settings/TAppOptions.h"
#include "wizard/NewDesign.h"
#include "wizard/TemplateLibrary.h"
#include "wizard/WizardAnswer.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace cli {

namespace {

// Writes the message and a newline to stderr and returns 1, the exit status that both commands
// here use for every error.
int fail(const QString &message)
{
    QTextStream err(stderr);
    err << message << '\n';
    return 1;
}

// Holds what both commands need: the program folder that templates and backgrounds are looked up
// in, and the saved options that supply MetricUnits and ReduceColor.
struct Library {
    plat::ProgramFolder folder;
    settings::TAppOptions options;
};

Library library()
{
    // The options start default-constructed, and LoadOptions then fills them from the saved
    // settings.
    Library lib{plat::ProgramFolder::current(), {}};
    settings::LoadOptions(lib.options);
    return lib;
}

// Printed when an option is unknown, when a value is missing, when there is a second output name,
// or when OUT or --template is absent.
const char kNewUsage[] =
    "Usage: ostravel new OUT.bcp --template CATEGORY/NAME [--background FILE|NAME]\n"
    "                    [--set FIELD=VALUE]... [--contact N]\n"
    "Fields: NAME, FROMNAME, COMPANY, TITLE, ADDRESS, RETURN_ADDRESS, PHONE, FAX, EMAIL, USER1-USER4\n"
    "--contact N: the details of the N-th contact of the personal database (1 for the first)";

// The details of the `number`-th live record (1 for the first) of the personal data file,
// as the wizard's Pick button takes them. False, with the reason in `error`, when there is
// no such record.
bool contactDetails(int number, wizard::CardFields *card, QString *error)
{
    // The set is opened read-only, so Open takes no exclusive lock and reading succeeds even while
    // another window holds the file for changes.
    const QString path = contacts::personalDataPath();
    contacts::TBinaryDataSet ds;
    contacts::preparePersonalDataSet(ds, path);
    ds.setReadOnly(true);
    try {
        ds.Open();
        // Records holds only live records, in slot order, so `number` counts live records and
        // skips deleted slots. For example, with slot 0 live, slot 1 deleted and slot 2 live,
        // contact 2 is slot 2.
        const QList<contacts::Record> records = ds.Records();
        // Callers pass a number of 1 or more, and runNew refuses anything smaller, so only the
        // upper bound is checked here.
        if (number > records.size()) {
            *error = QStringLiteral("There is no contact %1: the personal database holds %2.")
                         .arg(number)
                         .arg(records.size());
            return false;
        }
        const contacts::Record &record = records.at(number - 1);
        *card = wizard::CardFields::fromRecord(
            [&ds, &record](const QString &field) { return record.values.value(ds.FieldIndex(field)); });
        return true;
    } catch (const contacts::EBinaryDataSetError &e) {
        *error = QStringLiteral("%1: %2").arg(path, e.message());
        return false;
    }
}

} // namespace

int runTemplates(const QStringList &args)
{
    bool json = false;
    // `--json` is the only argument accepted, and it may be repeated. Anything else prints the
    // usage line and returns 1.
    for (const QString &a : args) {
        if (a == QLatin1String("--json"))
            json = true;
        else
            return fail(QStringLiteral("Usage: ostravel templates [--json]"));
    }
    const Library lib = library();
    const bool metric = lib.options.MetricUnits;
    QTextStream out(stdout);
    QJsonArray list;
    for (const wizard::TemplateEntry &t : wizard::allTemplates(lib.folder, metric)) {
        const wizard::TemplateInfo info = wizard::inspectTemplate(t.path);
        // A kind of -1 marks a template that inspectTemplate could not read. Text mode shows it as
        // "(cannot be read)" and JSON mode lists it with that kind.
        const int kind = info.result == 1 ? info.layout.TemplateKind() : -1;
        if (json) {
            QJsonObject o;
            o[QStringLiteral("category")] = t.category;
            o[QStringLiteral("name")] = t.name;
            o[QStringLiteral("kind")] = kind;
            o[QStringLiteral("file")] = QDir::toNativeSeparators(t.path);
            list.append(o);
        } else {
            out << t.category << '/' << t.name;
            if (kind == wizard::kBusinessCardKind)
                out << "  (business-card data)";
            else if (kind < 0)
                out << "  (cannot be read)";
            out << '\n';
        }
    }
    // The JSON is printed once, after the loop, as a single object whose "templates" member is the
    // array. Text mode has already written one line for each template.
    if (json)
        out << QJsonDocument(QJsonObject{{QStringLiteral("templates"), list}}).toJson(QJsonDocument::Indented);
    return 0;
}

int runNew(const QStringList &args)
{
    QString outFile, templateName, background;
    QList<QPair<int, QString>> values;
    int contact = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // An option given as the last argument has no value, so it falls through to the '-' branch
        // and becomes a usage error.
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--template") && hasValue) {
            templateName = args.at(++i);
        } else if (a == QLatin1String("--background") && hasValue) {
            background = args.at(++i);
        } else if (a == QLatin1String("--set") && hasValue) {
            const QString pair = args.at(++i);
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            // A field name must precede the first '=', so "=x" or a pair with no '=' gives -1 and
            // the unknown-field error. The value is everything after that first '=': "EMAIL=a=b"
            // sets EMAIL to "a=b".
            const int marker = eq > 0 ? wizard::markerForField(pair.left(eq)) : -1;
            if (marker < 0)
                return fail(QStringLiteral("Unknown field in --set %1.\n%2").arg(pair, QString::fromLatin1(kNewUsage)));
            values.append({marker, pair.mid(eq + 1)});
        } else if (a == QLatin1String("--contact") && hasValue) {
            bool ok = false;
            contact = args.at(++i).toInt(&ok);
            if (!ok || contact < 1)
                return fail(QStringLiteral("--contact takes the number of a contact, 1 for the first.\n%1")
                                .arg(QString::fromLatin1(kNewUsage)));
        } else if (a.startsWith(QLatin1Char('-')) || !outFile.isEmpty()) {
            return fail(QString::fromLatin1(kNewUsage));
        } else {
            outFile = a;
        }
    }
    if (outFile.isEmpty() || templateName.isEmpty())
        return fail(QString::fromLatin1(kNewUsage));

    const Library lib = library();
    // An empty path means no template in the program folder matches the name for the current unit
    // setting.
    const wizard::TemplateEntry entry = wizard::findTemplate(lib.folder, lib.options.MetricUnits, templateName);
    if (entry.path.isEmpty())
        return fail(QStringLiteral("No template %1. `ostravel templates` lists them.").arg(templateName));
    const wizard::TemplateInfo info = wizard::inspectTemplate(entry.path);
    // A result of 1 means the template was read. Any other code is turned into the document's
    // message for it.
    if (info.result != 1)
        return fail(document::DesignDocument::messageFor(info.result));

    wizard::WizardAnswer answer;
    answer.templateFile = entry.path;
    answer.choice = wizard::ChoiceTemplate;
    answer.templateKind = info.layout.TemplateKind();
    // The contact's details are filled in first and the --set values are applied afterwards, so a
    // --set field overrides the same field taken from the contact.
    if (contact > 0) {
        wizard::CardFields card;
        QString error;
        if (!contactDetails(contact, &card, &error))
            return fail(error);
        wizard::fillValues(answer.substitution, card, answer.templateKind);
    }
    if (answer.templateKind == wizard::kBusinessCardKind) {
        // markerForField returned a non-negative marker for each stored pair, and that marker
        // indexes the substitution values.
        for (const auto &[marker, value] : values)
            answer.substitution.values[size_t(marker)] = value;
    } else {
        // For any other kind of template, the substitution goes through clearValues instead of
        // receiving the contact's details or the --set values.
        wizard::clearValues(answer.substitution);
    }
    if (answer.templateKind != wizard::kBusinessCardKind && (!values.isEmpty() || contact > 0)) {
        QTextStream(stderr) << "The template " << entry.category << '/' << entry.name
                            << " takes no business-card data; its texts are kept.\n";
    }
    if (!background.isEmpty()) {
        // The background may be given as a file or as a name. An empty result means neither was
        // found, and a picture that loads as null is reported separately.
        const QString file = wizard::findBackground(lib.folder, background);
        if (file.isEmpty())
            return fail(QStringLiteral("No background %1.").arg(background));
        answer.substitution.background = pictures::LoadPicture(file, lib.options.ReduceColor);
        if (answer.substitution.background.isNull())
            return fail(QStringLiteral("The background %1 cannot be loaded.").arg(file));
    }

    document::DesignDocument doc;
    const wizard::NewOutcome outcome = wizard::createFromAnswer(doc, answer, 1, {});
    // As with inspectTemplate, 1 is success and other results become messages. The file is written
    // only after creation succeeds.
    if (outcome.result != 1)
        return fail(document::DesignDocument::messageFor(outcome.result));
    if (!doc.save(outFile))
        return fail(files::resultMessage(files::ResultSaveError));
    return 0;
}

} // namespace cli
