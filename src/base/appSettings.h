#pragma once

#include <QSettings>

// The program's one INI settings file: INI format, user scope, organisation and application
// "brindlow". Every writer opens it afresh for each access and nothing keeps it open.
class AppSettings
{
public:
    static QSettings create();

    // Creates the file when missing and makes it readable by the user only: it holds the session.
    // QSettings keeps the permissions of an existing file when it rewrites it.
    static void restrictFilePermissions();
};
