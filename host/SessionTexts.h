#pragma once
// The eight session texts a host hands to a module's load export.

#include <QDateTime>
#include <QString>

namespace host {

struct HostOptions;

struct SessionTexts {
    QString kind;           // argument 2: connection kind
    QString hostValue1;     // argument 3: opaque host value
    QString serverComputer; // argument 4: application-server computer
    QString userCode;       // argument 5
    QString hostValue2;     // argument 6: the user's password, never shown or logged
    QString profile;        // argument 7
    QString filter;         // argument 8
    QString versionAndDate; // argument 9: "<host version>;<date-time text>"
};

// "<version>;dd/MM/yyyy HH:mm:ss"
QString VersionAndDate(const QString& hostVersion, const QDateTime& when);

SessionTexts MakeSessionTexts(const HostOptions& options, const QString& userCode,
                              const QString& password, const QString& hostVersion,
                              const QDateTime& when);

// Overwrites the characters of a text that held a secret before it is released.
void WipeText(QString& text);

} // namespace host
