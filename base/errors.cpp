/*
 * Turns classic run-time error numbers into their German texts and maps the errno of a failed
 * program start onto those numbers. raise throws a RuntimeError that carries the number and a
 * description, falling back to the standard text when no description is given.
 */
#include "base/errors.h"

#include <cerrno>
#include <map>

namespace tiko {

QString errorText(int number) {
    static const std::map<int, const char*> texts = {
        {5, "Ungültiger Prozeduraufruf oder ungültiges Argument"},
        {6, "Überlauf"},
        {7, "Nicht genügend Speicher"},
        {9, "Index außerhalb des gültigen Bereichs"},
        {11, "Division durch Null"},
        {13, "Typen unverträglich"},
        {52, "Dateiname oder -nummer falsch"},
        {53, "Datei nicht gefunden"},
        {55, "Datei bereits geöffnet"},
        {57, "Fehler beim Geräte-E/A"},
        {61, "Datenträger voll"},
        {62, "Einlesen hinter Dateiende"},
        {67, "Zu viele Dateien"},
        {68, "Gerät nicht verfügbar"},
        {70, "Zugriff verweigert"},
        {71, "Datenträger nicht bereit"},
        {75, "Fehler beim Zugriff auf Pfad/Datei"},
        {76, "Pfad nicht gefunden"},
        {91, "Objektvariable oder With-Blockvariable nicht festgelegt"},
        {321, "Ungültiges Dateiformat"},
        {380, "Ungültiger Eigenschaftswert"},
        {429, "Objekterstellung durch ActiveX-Komponente nicht möglich"},
        {453, "DLL-Einsprungpunkt nicht gefunden"},
    };
    auto it = texts.find(number);
    // Any number missing from the map, 0 included, gets the generic application-error text below.
    if (it != texts.end()) return QString::fromUtf8(it->second);
    return QStringLiteral("Anwendungs- oder objektdefinierter Fehler");
}

int startErrorNumber(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return 53;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
        return 70;
    case ENOEXEC:
    case ELIBBAD:
        return 321;
    case ENOMEM:
    case EAGAIN:
        return 7;
    // Any errno not listed, for example ELOOP, falls back to 75, the general path or file access
    // error.
    default:
        return 75;
    }
}

void raise(int number, const QString& description) {
    // An empty description is filled from the table, so raise(53) carries "Datei nicht gefunden".
    throw RuntimeError{number, description.isEmpty() ? errorText(number) : description};
}

}  // namespace tiko
