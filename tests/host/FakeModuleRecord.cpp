/*
 * Turns the recorded file, one JSON object per line, into RecordedCall values and answers simple
 * questions about them; the counts go through the plain list of names.
 */
#include "FakeModuleRecord.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

QStringList RecordedCall::Texts() const {
    QStringList texts;
    // A number with a fraction would read as 0.
    for (const QJsonValue& value : args)
        texts << (value.isDouble() ? QString::number(value.toInteger()) : value.toString());
    return texts;
}

QVector<RecordedCall> ReadRecordedCalls(const QString& path) {
    QVector<RecordedCall> calls;
    QFile file(path);
    // A file that cannot be opened counts as no calls, which tests use to show that nothing ran.
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // A malformed line still adds an entry, with an empty name.
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        calls.append({object.value("call").toString(), object.value("args").toArray()});
    }
    return calls;
}

QStringList CallNames(const QVector<RecordedCall>& calls) {
    QStringList names;
    for (const RecordedCall& call : calls)
        names << call.name;
    return names;
}

int CountCalls(const QVector<RecordedCall>& calls, const QString& name) {
    return static_cast<int>(CallNames(calls).count(name));
}

RecordedCall LastCall(const QVector<RecordedCall>& calls, const QString& name) {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
        if (it->name == name)
            return *it;
    }
    return {};
}
