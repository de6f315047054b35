<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutWindow</name>
    <message>
        <source>Jotpin/2 passes short notes between people on a TCP/IP network. Write a note, pick people from your address book, and it pops up on their screens in a window of its own, showing who sent it, from which host and when. Answer with a reply, let Jotpin/2 answer for you while you are away, and keep a log of every note sent and received.</source>
        <translation>Jotpin/2 überbringt kurze Notizen zwischen Menschen in einem TCP/IP-Netz. Schreiben Sie eine Notiz, wählen Sie Empfänger aus Ihrem Adressbuch, und sie erscheint auf deren Bildschirm in einem eigenen Fenster, mit Absender, Rechner und Uhrzeit. Antworten Sie mit einer Antwort, lassen Sie Jotpin/2 in Ihrer Abwesenheit für Sie antworten, und führen Sie ein Protokoll aller gesendeten und empfangenen Notizen.</translation>
    </message>
    <message>
        <source>Thank you for using Jotpin/2. Notes travel over the network as plain text, so write nothing you would not put on a paper note pinned to a colleague&apos;s desk.</source>
        <translation>Danke, dass Sie Jotpin/2 verwenden. Notizen reisen als Klartext durch das Netz; schreiben Sie also nichts, was Sie nicht auch auf einen Zettel am Schreibtisch eines Kollegen heften würden.</translation>
    </message>
    <message>
        <source>Jotpin/2 for Linux</source>
        <translation>Jotpin/2 für Linux</translation>
    </message>
    <message>
        <source>Maintained by the Jotpin/2 project</source>
        <translation>Betreut vom Jotpin/2-Projekt</translation>
    </message>
    <message>
        <source>Questions and ideas: the project&apos;s discussion pages</source>
        <translation>Fragen und Ideen: die Diskussionsseiten des Projekts</translation>
    </message>
    <message>
        <source>Reports: use your project&apos;s issue tracker</source>
        <translation>Fehlerberichte: über die Fehlerverfolgung Ihres Projekts</translation>
    </message>
    <message>
        <source>Please add the version above and, if you can,</source>
        <translation>Bitte geben Sie die Version oben an und, wenn möglich,</translation>
    </message>
    <message>
        <source>the debug log JOTPIN2.DBG (setting DebugLog Yes)</source>
        <translation>das Debug-Protokoll JOTPIN2.DBG (Einstellung DebugLog Yes)</translation>
    </message>
    <message>
        <source>Jotpin/2 icon</source>
        <translation>Jotpin/2-Symbol</translation>
    </message>
    <message>
        <source>About Jotpin/2</source>
        <translation>Über Jotpin/2</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;index.html&quot;&gt;The Jotpin/2 manual&lt;/a&gt; (F1 in any window opens its page)</source>
        <translation>&lt;a href=&quot;index.html&quot;&gt;Das Jotpin/2-Handbuch&lt;/a&gt; (F1 öffnet in jedem Fenster dessen Seite)</translation>
    </message>
    <message>
        <source>The Jotpin/2 manual</source>
        <translation>Das Jotpin/2-Handbuch</translation>
    </message>
    <message>
        <source>Okay</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AutoPage</name>
    <message>
        <source>Enable Auto Reply</source>
        <translation>Automatische Antwort einschalten</translation>
    </message>
    <message>
        <source>Auto Reply options</source>
        <translation>Optionen der automatischen Antwort</translation>
    </message>
    <message>
        <source>Include Version number</source>
        <translation>Versionsnummer mitsenden</translation>
    </message>
    <message>
        <source>Include Local Time Received</source>
        <translation>Ortszeit des Empfangs mitsenden</translation>
    </message>
    <message>
        <source>Include Your Name</source>
        <translation>Ihren Namen mitsenden</translation>
    </message>
    <message>
        <source>Enter your reply message (255 characters)</source>
        <translation>Geben Sie Ihre Antwort ein (255 Zeichen)</translation>
    </message>
</context>
<context>
    <name>AutoReplyWindow</name>
    <message>
        <source>AutoReply</source>
        <translation>Automatische Antwort</translation>
    </message>
    <message>
        <source>%1 (AutoReply)</source>
        <translation>%1 (automatische Antwort)</translation>
    </message>
    <message>
        <source>Auto Reply From:</source>
        <translation>Automatische Antwort von:</translation>
    </message>
    <message>
        <source>Auto Response from jotpin:</source>
        <translation>Automatische Antwort von Jotpin:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Received at:</source>
        <translation>Empfangen um:</translation>
    </message>
    <message>
        <source>Jotpin Ver:</source>
        <translation>Jotpin-Version:</translation>
    </message>
    <message>
        <source>Information not sent</source>
        <translation>Angabe nicht gesendet</translation>
    </message>
</context>
<context>
    <name>ConfigNotebook</name>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Einrichtung</translation>
    </message>
    <message>
        <source>Names</source>
        <translation>Namen</translation>
    </message>
    <message>
        <source>Auto
Reply</source>
        <translation>Auto-
Antwort</translation>
    </message>
    <message>
        <source>Threads</source>
        <translation>Threads</translation>
    </message>
    <message>
        <source>Configure Jotpin/2</source>
        <translation>Jotpin/2 einrichten</translation>
    </message>
    <message>
        <source>Click to Select</source>
        <translation>Zum Auswählen klicken</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
</context>
<context>
    <name>DebugPage</name>
    <message>
        <source>Log Sent &amp;&amp; Received Jotpin&apos;s to file</source>
        <translation>Gesendete &amp;&amp; empfangene Notizen protokollieren</translation>
    </message>
    <message>
        <source>Debug Log</source>
        <translation>Debug-Protokoll</translation>
    </message>
    <message>
        <source>Jotpin Status</source>
        <translation>Jotpin-Status</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Zeilen</translation>
    </message>
    <message>
        <source>Keep a history of notes</source>
        <translation>Notizverlauf führen</translation>
    </message>
    <message>
        <source>Days (0 = all)</source>
        <translation>Tage (0 = alle)</translation>
    </message>
    <message>
        <source>Notes wait for people who are away</source>
        <translation>Notizen warten auf Abwesende</translation>
    </message>
    <message>
        <source>Hours (0 = for ever)</source>
        <translation>Stunden (0 = immer)</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Jotpin/2: send notes, configure, clear received notes</source>
        <translation>Jotpin/2: Notizen senden, einrichten, empfangene Notizen schließen</translation>
    </message>
    <message>
        <source>Write a note and send it to the people picked in the list</source>
        <translation>Eine Notiz schreiben und an die in der Liste gewählten Personen senden</translation>
    </message>
    <message>
        <source>The configuration notebook: pick a page in the list</source>
        <translation>Das Einstellungsbuch: eine Seite in der Liste wählen</translation>
    </message>
    <message>
        <source>A note received: sender, host, time and text</source>
        <translation>Eine empfangene Notiz: Absender, Rechner, Zeit und Text</translation>
    </message>
    <message>
        <source>Write a reply to the sender of a note</source>
        <translation>Dem Absender einer Notiz antworten</translation>
    </message>
    <message>
        <source>Your name as others see it</source>
        <translation>Ihr Name, wie andere ihn sehen</translation>
    </message>
    <message>
        <source>The note log, the debug log and the status lines</source>
        <translation>Das Notizprotokoll, das Debug-Protokoll und die Statuszeilen</translation>
    </message>
    <message>
        <source>How notes come and go: beep, windows, notifications</source>
        <translation>Wie Notizen kommen und gehen: Ton, Fenster, Benachrichtigungen</translation>
    </message>
    <message>
        <source>The address book: names, hosts and ports</source>
        <translation>Das Adressbuch: Namen, Rechner und Ports</translation>
    </message>
    <message>
        <source>An automatic answer to a note you sent</source>
        <translation>Eine automatische Antwort auf eine gesendete Notiz</translation>
    </message>
    <message>
        <source>Answer every note automatically</source>
        <translation>Jede Notiz automatisch beantworten</translation>
    </message>
    <message>
        <source>About Jotpin/2</source>
        <translation>Über Jotpin/2</translation>
    </message>
    <message>
        <source>How many notes can be on their way at once</source>
        <translation>Wie viele Notizen gleichzeitig unterwegs sein können</translation>
    </message>
    <message>
        <source>Jotpin/2 Help</source>
        <translation>Jotpin/2-Hilfe</translation>
    </message>
    <message>
        <source>The Jotpin/2 manual</source>
        <translation>Das Jotpin/2-Handbuch</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>Hilfeseite</translation>
    </message>
    <message>
        <source>&amp;Index</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>The history database was damaged. It was moved aside to %1 and a new one was started.</source>
        <translation>Die Verlaufsdatenbank war beschädigt. Sie wurde nach %1 verschoben und eine neue angelegt.</translation>
    </message>
    <message>
        <source>Notes cannot be written to the history database now: %1. They are kept and written as soon as it can take them.</source>
        <translation>Notizen können jetzt nicht in die Verlaufsdatenbank geschrieben werden: %1. Sie werden aufbewahrt und geschrieben, sobald sie sie aufnehmen kann.</translation>
    </message>
    <message>
        <source>History Database Damaged</source>
        <translation>Verlaufsdatenbank beschädigt</translation>
    </message>
    <message>
        <source>History Not Written</source>
        <translation>Verlauf nicht geschrieben</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>unread</source>
        <translation>ungelesen</translation>
    </message>
    <message>
        <source>auto-reply</source>
        <translation>automatische Antwort</translation>
    </message>
    <message>
        <source>read</source>
        <translation>gelesen</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>gesendet</translation>
    </message>
    <message>
        <source>auto-replied</source>
        <translation>automatisch beantwortet</translation>
    </message>
    <message>
        <source>not delivered</source>
        <translation>nicht zugestellt</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>wartet</translation>
    </message>
    <message>
        <source>sending</source>
        <translation>wird gesendet</translation>
    </message>
    <message>
        <source>in</source>
        <translation>ein</translation>
    </message>
    <message>
        <source>out</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>In/Out</source>
        <translation>Ein/Aus</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Person</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Rechner</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Ergebnis</translation>
    </message>
</context>
<context>
    <name>HistoryWindow</name>
    <message>
        <source>Reply</source>
        <translation>Antwort</translation>
    </message>
    <message>
        <source>Auto-reply</source>
        <translation>Automatische Antwort</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>%1 from %2 (%3), %4</source>
        <translation>%1 von %2 (%3), %4</translation>
    </message>
    <message>
        <source>%1 to %2 (%3), %4</source>
        <translation>%1 an %2 (%3), %4</translation>
    </message>
    <message>
        <source>Jotpin/2 History</source>
        <translation>Jotpin/2-Verlauf</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Person</translation>
    </message>
    <message>
        <source>In and out</source>
        <translation>Ein und aus</translation>
    </message>
    <message>
        <source>In</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>any</source>
        <translation>beliebig</translation>
    </message>
    <message>
        <source>&amp;From</source>
        <translation>&amp;Von</translation>
    </message>
    <message>
        <source>&amp;To</source>
        <translation>&amp;Bis</translation>
    </message>
    <message>
        <source>The history is off: no notes are kept. It is switched on in Config, on the Debug page (&quot;Keep a history of notes&quot;).</source>
        <translation>Der Verlauf ist aus: Es werden keine Notizen aufbewahrt. Er wird unter „Einstellen“ auf der Seite „Debug“ eingeschaltet („Verlauf der Notizen führen“).</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Text of the note</source>
        <translation>Text der Notiz</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Send &amp;again</source>
        <translation>&amp;Erneut senden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Mark read</source>
        <translation>Als gelesen &amp;markieren</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Delete &amp;before</source>
        <translation>Löschen &amp;vor</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Waiting since</source>
        <translation>Wartet seit</translation>
    </message>
    <message>
        <source>To</source>
        <translation>An</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Rechner</translation>
    </message>
    <message>
        <source>Notes waiting for their recipients</source>
        <translation>Notizen, die auf ihre Empfänger warten</translation>
    </message>
    <message>
        <source>Send &amp;now</source>
        <translation>&amp;Jetzt senden</translation>
    </message>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Delete this note from the history?</source>
        <translation>Diese Notiz aus dem Verlauf löschen?</translation>
    </message>
    <message>
        <source>Delete these %1 notes from the history?</source>
        <translation>Diese %1 Notizen aus dem Verlauf löschen?</translation>
    </message>
    <message>
        <source>Delete Notes</source>
        <translation>Notizen löschen</translation>
    </message>
    <message>
        <source>Delete every note from before %1 from the history?</source>
        <translation>Alle Notizen vor dem %1 aus dem Verlauf löschen?</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Jotpin/2 cannot receive notes: port %1 is in use by another program. Is Jotpin/2 already running?</source>
        <translation>Jotpin/2 kann keine Notizen empfangen: Port %1 wird von einem anderen Programm benutzt. Läuft Jotpin/2 schon?</translation>
    </message>
    <message>
        <source>Jotpin/2 cannot receive notes: port %1 cannot be opened (%2).</source>
        <translation>Jotpin/2 kann keine Notizen empfangen: Port %1 lässt sich nicht öffnen (%2).</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Your name is not set.  Config screen will be displayed, please set your name.</source>
        <translation>Ihr Name ist nicht eingestellt.  Die Einstellungen werden angezeigt, bitte geben Sie Ihren Namen ein.</translation>
    </message>
    <message>
        <source>Name not Set</source>
        <translation>Name nicht eingestellt</translation>
    </message>
    <message>
        <source>Status lines</source>
        <translation>Statuszeilen</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>Einstellen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Jotpin/2 icon</source>
        <translation>Jotpin/2-Symbol</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;Senden</translation>
    </message>
    <message>
        <source>&amp;Config</source>
        <translation>&amp;Einstellen</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>&amp;History</source>
        <translation>&amp;Verlauf</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>&amp;Maximize</source>
        <translation>&amp;Maximieren</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>B&amp;eenden</translation>
    </message>
</context>
<context>
    <name>NameList</name>
    <message>
        <source>away</source>
        <translation>abwesend</translation>
    </message>
    <message>
        <source>here</source>
        <translation>anwesend</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Rechner</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
</context>
<context>
    <name>NamesPage</name>
    <message>
        <source>Enter a name before you add it to the list.</source>
        <translation>Geben Sie einen Namen ein, bevor Sie ihn zur Liste hinzufügen.</translation>
    </message>
    <message>
        <source>No name</source>
        <translation>Kein Name</translation>
    </message>
    <message>
        <source>This host is already in the list.  Modify the name to change Name or Port</source>
        <translation>Dieser Rechner ist schon in der Liste.  Ändern Sie den Eintrag, um Name oder Port zu ändern</translation>
    </message>
    <message>
        <source>Host already in list</source>
        <translation>Rechner schon in der Liste</translation>
    </message>
    <message>
        <source>Delete Selected Names?</source>
        <translation>Ausgewählte Namen löschen?</translation>
    </message>
    <message>
        <source>Delete Names</source>
        <translation>Namen löschen</translation>
    </message>
    <message>
        <source>You must &apos;Double Click&apos; a name before you can modify it.</source>
        <translation>Doppelklicken Sie auf einen Namen, bevor Sie ihn ändern.</translation>
    </message>
    <message>
        <source>No record was selected</source>
        <translation>Kein Eintrag ausgewählt</translation>
    </message>
    <message>
        <source>Host name is already in the list, change the host.</source>
        <translation>Der Rechnername ist schon in der Liste, ändern Sie den Rechner.</translation>
    </message>
    <message>
        <source>Duplicate Host</source>
        <translation>Doppelter Rechner</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>Reverse Lookup: IP -&gt;Host</source>
        <translation>Rückwärtssuche: IP -&gt; Rechner</translation>
    </message>
    <message>
        <source>Last name first</source>
        <translation>Nachname zuerst</translation>
    </message>
    <message>
        <source>Port 6711</source>
        <translation>Port 6711</translation>
    </message>
    <message>
        <source>Only notes from hosts in this list</source>
        <translation>Nur Notizen von Rechnern in dieser Liste</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Rechner</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Add from nearby</source>
        <translation>Aus der Nähe hinzufügen</translation>
    </message>
    <message>
        <source>Address book</source>
        <translation>Adressbuch</translation>
    </message>
</context>
<context>
    <name>NoteLog</name>
    <message>
        <source>Notes cannot be written to the note log %1: %2.</source>
        <translation>Notizen können nicht in das Notizprotokoll %1 geschrieben werden: %2.</translation>
    </message>
    <message>
        <source> They are kept and written as soon as the log can take them.</source>
        <translation> Sie werden aufbewahrt und geschrieben, sobald das Protokoll sie aufnehmen kann.</translation>
    </message>
    <message>
        <source> %1 could not be kept and are lost.</source>
        <translation> %1 konnten nicht aufbewahrt werden und sind verloren.</translation>
    </message>
    <message>
        <source>Note Log Not Written</source>
        <translation>Notizprotokoll nicht geschrieben</translation>
    </message>
</context>
<context>
    <name>NoteWindow</name>
    <message>
        <source>Note from %1 at %2</source>
        <translation>Notiz von %1 auf %2</translation>
    </message>
    <message>
        <source>Note From:</source>
        <translation>Notiz von:</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Rechner</translation>
    </message>
    <message>
        <source>Reply Include</source>
        <translation>Antworten mit Text</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>Antwort</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>Notes</name>
    <message>
        <source>They open as note windows are closed; the History window has them all.</source>
        <translation>Sie öffnen sich, sobald Notizfenster geschlossen werden; das Verlaufsfenster enthält alle.</translation>
    </message>
    <message>
        <source>1 more note waiting</source>
        <translation>1 weitere Notiz wartet</translation>
    </message>
    <message>
        <source>%1 more notes waiting</source>
        <translation>%1 weitere Notizen warten</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
</context>
<context>
    <name>ProfileFailure</name>
    <message>
        <source>The settings cannot be saved in %1: %2.

Changes are kept only until Jotpin/2 ends.</source>
        <translation>Die Einstellungen können nicht in %1 gespeichert werden: %2.

Änderungen gelten nur, bis Jotpin/2 endet.</translation>
    </message>
    <message>
        <source>Profile Not Written</source>
        <translation>Einstellungsdatei nicht geschrieben</translation>
    </message>
    <message>
        <source>%1 %2, so Jotpin/2 does not use it.</source>
        <translation>%1 %2, daher verwendet Jotpin/2 sie nicht.</translation>
    </message>
    <message>
        <source>File Not Used</source>
        <translation>Datei nicht verwendet</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Nobody found nearby</source>
        <translation>Niemand in der Nähe gefunden</translation>
    </message>
    <message>
        <source>People nearby</source>
        <translation>Personen in der Nähe</translation>
    </message>
    <message>
        <source>Announce</source>
        <translation>Bekannt geben</translation>
    </message>
    <message>
        <source>Others on the network find this copy without typing a host</source>
        <translation>Andere im Netz finden dieses Programm, ohne einen Rechner einzutippen</translation>
    </message>
    <message>
        <source>Discover</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Find the others on the network</source>
        <translation>Die anderen im Netz finden</translation>
    </message>
    <message>
        <source>Nearby</source>
        <translation>In der Nähe</translation>
    </message>
</context>
<context>
    <name>ReplyWindow</name>
    <message>
        <source>Reply to %1</source>
        <translation>Antwort an %1</translation>
    </message>
    <message>
        <source>Reply To:</source>
        <translation>Antwort an:</translation>
    </message>
    <message>
        <source>Reply to:</source>
        <translation>Antwort an:</translation>
    </message>
    <message>
        <source>Reply text</source>
        <translation>Antworttext</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SendWindow</name>
    <message>
        <source>Sent</source>
        <translation>Gesendet</translation>
    </message>
    <message>
        <source>Sent - an auto-reply came back</source>
        <translation>Gesendet - eine automatische Antwort kam zurück</translation>
    </message>
    <message>
        <source>Discard this note?</source>
        <translation>Diese Notiz verwerfen?</translation>
    </message>
    <message>
        <source>Send Note</source>
        <translation>Notiz senden</translation>
    </message>
    <message>
        <source>Note to:</source>
        <translation>Notiz an:</translation>
    </message>
    <message>
        <source>Note to</source>
        <translation>Notiz an</translation>
    </message>
    <message>
        <source>Note to send</source>
        <translation>Zu sendende Notiz</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>SetupPage</name>
    <message>
        <source>Close window after SEND</source>
        <translation>Fenster nach SENDEN schließen</translation>
    </message>
    <message>
        <source>Close window after REPLY</source>
        <translation>Fenster nach ANTWORT schließen</translation>
    </message>
    <message>
        <source>Popup Jotpin on Receive</source>
        <translation>Notiz beim Empfang nach vorn holen</translation>
    </message>
    <message>
        <source>Desktop notification on Receive</source>
        <translation>Desktop-Benachrichtigung beim Empfang</translation>
    </message>
    <message>
        <source>Display &apos;Are You Sure Prompts&apos;</source>
        <translation>Sicherheitsabfragen anzeigen</translation>
    </message>
    <message>
        <source>Mini ICON when shrunk</source>
        <translation>Mini-Symbol, wenn verkleinert</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>Seconds to clear AutoReply&apos;s</source>
        <translation>Sekunden bis zum Schließen autom. Antworten</translation>
    </message>
    <message>
        <source>Beep on Receive</source>
        <translation>Ton beim Empfang</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenz</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
</context>
<context>
    <name>ThreadsPage</name>
    <message>
        <source>SEND Threads</source>
        <translation>SENDE-Threads</translation>
    </message>
    <message>
        <source>Number of Send Threads</source>
        <translation>Anzahl der Sende-Threads</translation>
    </message>
    <message>
        <source>Note windows open at most</source>
        <translation>Höchstens offene Notizfenster</translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>Start at &amp;login</source>
        <translation>Bei der &amp;Anmeldung starten</translation>
    </message>
    <message>
        <source>%1 - 1 unread note</source>
        <translation>%1 - 1 ungelesene Notiz</translation>
    </message>
    <message>
        <source>%1 - %2 unread notes</source>
        <translation>%1 - %2 ungelesene Notizen</translation>
    </message>
</context>
<context>
    <name>UserPage</name>
    <message>
        <source>Enter your name</source>
        <translation>Geben Sie Ihren Namen ein</translation>
    </message>
    <message>
        <source>FYI: Your host</source>
        <translation>Zur Info: Ihr Rechner</translation>
    </message>
</context>
<context>
    <name>Waiting</name>
    <message>
        <source>Delivered to %1, written less than a minute ago</source>
        <translation>An %1 zugestellt, vor weniger als einer Minute geschrieben</translation>
    </message>
    <message>
        <source>Delivered to %1, written %2 ago</source>
        <translation>An %1 zugestellt, vor %2 geschrieben</translation>
    </message>
    <message>
        <source>Not delivered to %1: %2</source>
        <translation>Nicht an %1 zugestellt: %2</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Wartet</translation>
    </message>
    <message>
        <source>Waiting - next try at %1</source>
        <translation>Wartet - nächster Versuch um %1</translation>
    </message>
</context>
</TS>
