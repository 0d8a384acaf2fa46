<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>Desk</name>
    <message numerus="yes">
        <source>Saved %n entries from the bank statement.</source>
        <translation>
            <numerusform>Saved %n entry from the bank statement.</numerusform>
            <numerusform>Saved %n entries from the bank statement.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Saved %n verified copies. Your originals are unchanged.</source>
        <translation>
            <numerusform>Saved %n verified copy. Your original is unchanged.</numerusform>
            <numerusform>Saved %n verified copies. Your originals are unchanged.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %n last year, none this year</source>
        <translation>
            <numerusform>%1: %n last year, none this year</numerusform>
            <numerusform>%1: %n last year, none this year</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>History</name>
    <message numerus="yes">
        <source>Import of %n Files</source>
        <translation>
            <numerusform>Import of %n File</numerusform>
            <numerusform>Import of %n Files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>New Entries (%n)</source>
        <translation>
            <numerusform>New Entry (%n)</numerusform>
            <numerusform>New Entries (%n)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Remove %n Entries</source>
        <translation>
            <numerusform>Remove %n Entry</numerusform>
            <numerusform>Remove %n Entries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Change of %n Entries</source>
        <translation>
            <numerusform>Change of %n Entry</numerusform>
            <numerusform>Change of %n Entries</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>IntegritySheets</name>
    <message numerus="yes">
        <source>All %n copies verified.</source>
        <translation>
            <numerusform>All %n copy verified.</numerusform>
            <numerusform>All %n copies verified.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n copies verified.</source>
        <translation>
            <numerusform>%1 of %n copy verified.</numerusform>
            <numerusform>%1 of %n copies verified.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: all %n documents verified.</source>
        <translation>
            <numerusform>%1: the %n document verified.</numerusform>
            <numerusform>%1: all %n documents verified.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n extra files.</source>
        <translation>
            <numerusform> %n extra file.</numerusform>
            <numerusform> %n extra files.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MissingCard</name>
    <message numerus="yes">
        <source>And %n more.</source>
        <translation>
            <numerusform>And %n more.</numerusform>
            <numerusform>And %n more.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ProgressSheet</name>
    <message numerus="yes">
        <source>About %n seconds left</source>
        <translation>
            <numerusform>About %n second left</numerusform>
            <numerusform>About %n seconds left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>About %n minutes left</source>
        <translation>
            <numerusform>About %n minute left</numerusform>
            <numerusform>About %n minutes left</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>VersionsSheet</name>
    <message numerus="yes">
        <source>%n entries added</source>
        <translation>
            <numerusform>%n entry added</numerusform>
            <numerusform>%n entries added</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries changed</source>
        <translation>
            <numerusform>%n entry changed</numerusform>
            <numerusform>%n entries changed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries removed</source>
        <translation>
            <numerusform>%n entry removed</numerusform>
            <numerusform>%n entries removed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n tasks added</source>
        <translation>
            <numerusform>%n task added</numerusform>
            <numerusform>%n tasks added</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n tasks changed</source>
        <translation>
            <numerusform>%n task changed</numerusform>
            <numerusform>%n tasks changed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n tasks removed</source>
        <translation>
            <numerusform>%n task removed</numerusform>
            <numerusform>%n tasks removed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n earlier versions</source>
        <translation>
            <numerusform>%n earlier version</numerusform>
            <numerusform>%n earlier versions</numerusform>
        </translation>
    </message>
</context>
</TS>
