<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he">
<context>
    <name>AboutWindow</name>
    <message>
        <source>Jotpin/2 passes short notes between people on a TCP/IP network. Write a note, pick people from your address book, and it pops up on their screens in a window of its own, showing who sent it, from which host and when. Answer with a reply, let Jotpin/2 answer for you while you are away, and keep a log of every note sent and received.</source>
        <translation>Jotpin/2 מעביר פתקים קצרים בין אנשים ברשת TCP/IP. כתבו פתק, בחרו אנשים מפנקס הכתובות, והוא יופיע על המסך שלהם בחלון משלו, עם השולח, המחשב והשעה. ענו בתשובה, תנו ל-Jotpin/2 לענות בשמכם כשאתם לא נמצאים, ושמרו יומן של כל פתק שנשלח והתקבל.</translation>
    </message>
    <message>
        <source>Thank you for using Jotpin/2. Notes travel over the network as plain text, so write nothing you would not put on a paper note pinned to a colleague&apos;s desk.</source>
        <translation>תודה שאתם משתמשים ב-Jotpin/2. פתקים עוברים ברשת כטקסט גלוי, לכן אל תכתבו דבר שלא הייתם כותבים על פתק נייר המוצמד לשולחן של עמית.</translation>
    </message>
    <message>
        <source>Jotpin/2 for Linux</source>
        <translation>Jotpin/2 ללינוקס</translation>
    </message>
    <message>
        <source>Maintained by the Jotpin/2 project</source>
        <translation>מתוחזק על ידי מיזם Jotpin/2</translation>
    </message>
    <message>
        <source>Questions and ideas: the project&apos;s discussion pages</source>
        <translation>שאלות ורעיונות: דפי הדיון של המיזם</translation>
    </message>
    <message>
        <source>Reports: use your project&apos;s issue tracker</source>
        <translation>דיווחים: השתמשו במעקב התקלות של המיזם שלכם</translation>
    </message>
    <message>
        <source>Please add the version above and, if you can,</source>
        <translation>נא לצרף את הגרסה שלמעלה, ואם אפשר,</translation>
    </message>
    <message>
        <source>the debug log JOTPIN2.DBG (setting DebugLog Yes)</source>
        <translation>את יומן הניפוי JOTPIN2.DBG (הגדרה DebugLog Yes)</translation>
    </message>
    <message>
        <source>Jotpin/2 icon</source>
        <translation>סמל Jotpin/2</translation>
    </message>
    <message>
        <source>About Jotpin/2</source>
        <translation>אודות Jotpin/2</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>גרסה:</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;index.html&quot;&gt;The Jotpin/2 manual&lt;/a&gt; (F1 in any window opens its page)</source>
        <translation>&lt;a href=&quot;index.html&quot;&gt;המדריך של Jotpin/2&lt;/a&gt; (F1 בכל חלון פותח את הדף שלו)</translation>
    </message>
    <message>
        <source>The Jotpin/2 manual</source>
        <translation>המדריך של Jotpin/2</translation>
    </message>
    <message>
        <source>Okay</source>
        <translation>אישור</translation>
    </message>
</context>
<context>
    <name>AutoPage</name>
    <message>
        <source>Enable Auto Reply</source>
        <translation>הפעלת מענה אוטומטי</translation>
    </message>
    <message>
        <source>Auto Reply options</source>
        <translation>אפשרויות מענה אוטומטי</translation>
    </message>
    <message>
        <source>Include Version number</source>
        <translation>לכלול את מספר הגרסה</translation>
    </message>
    <message>
        <source>Include Local Time Received</source>
        <translation>לכלול את שעת הקבלה המקומית</translation>
    </message>
    <message>
        <source>Include Your Name</source>
        <translation>לכלול את שמכם</translation>
    </message>
    <message>
        <source>Enter your reply message (255 characters)</source>
        <translation>הזינו את הודעת המענה (255 תווים)</translation>
    </message>
</context>
<context>
    <name>AutoReplyWindow</name>
    <message>
        <source>AutoReply</source>
        <translation>מענה אוטומטי</translation>
    </message>
    <message>
        <source>%1 (AutoReply)</source>
        <translation>%1 (מענה אוטומטי)</translation>
    </message>
    <message>
        <source>Auto Reply From:</source>
        <translation>מענה אוטומטי מאת:</translation>
    </message>
    <message>
        <source>Auto Response from jotpin:</source>
        <translation>מענה אוטומטי מ-Jotpin:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>סגירה</translation>
    </message>
    <message>
        <source>Received at:</source>
        <translation>התקבל ב:</translation>
    </message>
    <message>
        <source>Jotpin Ver:</source>
        <translation>גרסת Jotpin:</translation>
    </message>
    <message>
        <source>Information not sent</source>
        <translation>המידע לא נשלח</translation>
    </message>
</context>
<context>
    <name>ConfigNotebook</name>
    <message>
        <source>User</source>
        <translation>משתמש</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>ניפוי</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>הגדרות</translation>
    </message>
    <message>
        <source>Names</source>
        <translation>שמות</translation>
    </message>
    <message>
        <source>Auto
Reply</source>
        <translation>מענה
אוטומטי</translation>
    </message>
    <message>
        <source>Threads</source>
        <translation>תהליכונים</translation>
    </message>
    <message>
        <source>Configure Jotpin/2</source>
        <translation>הגדרת Jotpin/2</translation>
    </message>
    <message>
        <source>Click to Select</source>
        <translation>לחצו לבחירה</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>דפים</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>סיום</translation>
    </message>
</context>
<context>
    <name>DebugPage</name>
    <message>
        <source>Log Sent &amp;&amp; Received Jotpin&apos;s to file</source>
        <translation>רישום פתקים שנשלחו &amp;&amp; התקבלו לקובץ</translation>
    </message>
    <message>
        <source>Debug Log</source>
        <translation>יומן ניפוי</translation>
    </message>
    <message>
        <source>Jotpin Status</source>
        <translation>מצב Jotpin</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>שורות</translation>
    </message>
    <message>
        <source>Keep a history of notes</source>
        <translation>שמירת היסטוריית פתקים</translation>
    </message>
    <message>
        <source>Days (0 = all)</source>
        <translation>ימים (0 = הכול)</translation>
    </message>
    <message>
        <source>Notes wait for people who are away</source>
        <translation>פתקים ממתינים למי שאינו נמצא</translation>
    </message>
    <message>
        <source>Hours (0 = for ever)</source>
        <translation>שעות (0 = לתמיד)</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Jotpin/2: send notes, configure, clear received notes</source>
        <translation>Jotpin/2: שליחת פתקים, הגדרות, ניקוי פתקים שהתקבלו</translation>
    </message>
    <message>
        <source>Write a note and send it to the people picked in the list</source>
        <translation>כתיבת פתק ושליחתו לאנשים שנבחרו ברשימה</translation>
    </message>
    <message>
        <source>The configuration notebook: pick a page in the list</source>
        <translation>מחברת ההגדרות: בחרו דף ברשימה</translation>
    </message>
    <message>
        <source>A note received: sender, host, time and text</source>
        <translation>פתק שהתקבל: שולח, מחשב, שעה וטקסט</translation>
    </message>
    <message>
        <source>Write a reply to the sender of a note</source>
        <translation>כתיבת תשובה לשולח פתק</translation>
    </message>
    <message>
        <source>Your name as others see it</source>
        <translation>שמכם כפי שאחרים רואים אותו</translation>
    </message>
    <message>
        <source>The note log, the debug log and the status lines</source>
        <translation>יומן הפתקים, יומן הניפוי ושורות המצב</translation>
    </message>
    <message>
        <source>How notes come and go: beep, windows, notifications</source>
        <translation>איך פתקים באים והולכים: צפצוף, חלונות, התראות</translation>
    </message>
    <message>
        <source>The address book: names, hosts and ports</source>
        <translation>פנקס הכתובות: שמות, מחשבים ופורטים</translation>
    </message>
    <message>
        <source>An automatic answer to a note you sent</source>
        <translation>תשובה אוטומטית לפתק ששלחתם</translation>
    </message>
    <message>
        <source>Answer every note automatically</source>
        <translation>מענה אוטומטי לכל פתק</translation>
    </message>
    <message>
        <source>About Jotpin/2</source>
        <translation>אודות Jotpin/2</translation>
    </message>
    <message>
        <source>How many notes can be on their way at once</source>
        <translation>כמה פתקים יכולים להיות בדרך בבת אחת</translation>
    </message>
    <message>
        <source>Jotpin/2 Help</source>
        <translation>עזרה של Jotpin/2</translation>
    </message>
    <message>
        <source>The Jotpin/2 manual</source>
        <translation>המדריך של Jotpin/2</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>דף עזרה</translation>
    </message>
    <message>
        <source>&amp;Index</source>
        <translation>&amp;מפתח</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;סגירה</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>The history database was damaged. It was moved aside to %1 and a new one was started.</source>
        <translation>מסד נתוני ההיסטוריה נפגם. הוא הועבר אל %1 ונפתח מסד חדש.</translation>
    </message>
    <message>
        <source>Notes cannot be written to the history database now: %1. They are kept and written as soon as it can take them.</source>
        <translation>לא ניתן לכתוב כעת פתקים למסד נתוני ההיסטוריה: %1. הם נשמרים וייכתבו ברגע שיהיה אפשר.</translation>
    </message>
    <message>
        <source>History Database Damaged</source>
        <translation>מסד נתוני ההיסטוריה נפגם</translation>
    </message>
    <message>
        <source>History Not Written</source>
        <translation>ההיסטוריה לא נכתבה</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>unread</source>
        <translation>לא נקרא</translation>
    </message>
    <message>
        <source>auto-reply</source>
        <translation>מענה אוטומטי</translation>
    </message>
    <message>
        <source>read</source>
        <translation>נקרא</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>נשלח</translation>
    </message>
    <message>
        <source>auto-replied</source>
        <translation>נענה אוטומטית</translation>
    </message>
    <message>
        <source>not delivered</source>
        <translation>לא נמסר</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>ממתין</translation>
    </message>
    <message>
        <source>sending</source>
        <translation>נשלח כעת</translation>
    </message>
    <message>
        <source>in</source>
        <translation>נכנס</translation>
    </message>
    <message>
        <source>out</source>
        <translation>יוצא</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>שעה</translation>
    </message>
    <message>
        <source>In/Out</source>
        <translation>נכנס/יוצא</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>אדם</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>מחשב</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>פתק</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>תוצאה</translation>
    </message>
</context>
<context>
    <name>HistoryWindow</name>
    <message>
        <source>Reply</source>
        <translation>תשובה</translation>
    </message>
    <message>
        <source>Auto-reply</source>
        <translation>מענה אוטומטי</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>פתק</translation>
    </message>
    <message>
        <source>%1 from %2 (%3), %4</source>
        <translation>%1 מאת %2 (%3), %4</translation>
    </message>
    <message>
        <source>%1 to %2 (%3), %4</source>
        <translation>%1 אל %2 (%3), %4</translation>
    </message>
    <message>
        <source>Jotpin/2 History</source>
        <translation>היסטוריית Jotpin/2</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>חיפוש</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>אדם</translation>
    </message>
    <message>
        <source>In and out</source>
        <translation>נכנס ויוצא</translation>
    </message>
    <message>
        <source>In</source>
        <translation>נכנס</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>יוצא</translation>
    </message>
    <message>
        <source>any</source>
        <translation>כלשהו</translation>
    </message>
    <message>
        <source>&amp;From</source>
        <translation>&amp;מ-</translation>
    </message>
    <message>
        <source>&amp;To</source>
        <translation>&amp;עד</translation>
    </message>
    <message>
        <source>The history is off: no notes are kept. It is switched on in Config, on the Debug page (&quot;Keep a history of notes&quot;).</source>
        <translation>ההיסטוריה כבויה: לא נשמרים פתקים. מפעילים אותה בהגדרות, בדף ניפוי („שמירת היסטוריית פתקים”).</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>פתקים</translation>
    </message>
    <message>
        <source>Text of the note</source>
        <translation>טקסט הפתק</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;פתיחה</translation>
    </message>
    <message>
        <source>Send &amp;again</source>
        <translation>שליחה &amp;חוזרת</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>ה&amp;עתקה</translation>
    </message>
    <message>
        <source>&amp;Mark read</source>
        <translation>&amp;סימון כנקרא</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;מחיקה</translation>
    </message>
    <message>
        <source>Delete &amp;before</source>
        <translation>מחיקה &amp;לפני</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>סגירה</translation>
    </message>
    <message>
        <source>Waiting since</source>
        <translation>ממתין מאז</translation>
    </message>
    <message>
        <source>To</source>
        <translation>אל</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>מחשב</translation>
    </message>
    <message>
        <source>Notes waiting for their recipients</source>
        <translation>פתקים הממתינים לנמעניהם</translation>
    </message>
    <message>
        <source>Send &amp;now</source>
        <translation>שליחה &amp;עכשיו</translation>
    </message>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>&amp;ביטול</translation>
    </message>
    <message>
        <source>Delete this note from the history?</source>
        <translation>למחוק פתק זה מההיסטוריה?</translation>
    </message>
    <message>
        <source>Delete these %1 notes from the history?</source>
        <translation>למחוק %1 פתקים אלה מההיסטוריה?</translation>
    </message>
    <message>
        <source>Delete Notes</source>
        <translation>מחיקת פתקים</translation>
    </message>
    <message>
        <source>Delete every note from before %1 from the history?</source>
        <translation>למחוק מההיסטוריה את כל הפתקים שלפני %1?</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Jotpin/2 cannot receive notes: port %1 is in use by another program. Is Jotpin/2 already running?</source>
        <translation>Jotpin/2 אינו יכול לקבל פתקים: פורט %1 בשימוש של תוכנה אחרת. האם Jotpin/2 כבר פועל?</translation>
    </message>
    <message>
        <source>Jotpin/2 cannot receive notes: port %1 cannot be opened (%2).</source>
        <translation>Jotpin/2 אינו יכול לקבל פתקים: לא ניתן לפתוח את פורט %1 (%2).</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;שחזור</translation>
    </message>
    <message>
        <source>Your name is not set.  Config screen will be displayed, please set your name.</source>
        <translation>השם שלכם לא הוגדר.  מסך ההגדרות יוצג, נא להגדיר את שמכם.</translation>
    </message>
    <message>
        <source>Name not Set</source>
        <translation>השם לא הוגדר</translation>
    </message>
    <message>
        <source>Status lines</source>
        <translation>שורות מצב</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>שליחה</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>הגדרות</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>ניקוי</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>יציאה</translation>
    </message>
    <message>
        <source>About</source>
        <translation>אודות</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>גרסה:</translation>
    </message>
    <message>
        <source>Jotpin/2 icon</source>
        <translation>סמל Jotpin/2</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;שליחה</translation>
    </message>
    <message>
        <source>&amp;Config</source>
        <translation>&amp;הגדרות</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;ניקוי</translation>
    </message>
    <message>
        <source>&amp;History</source>
        <translation>הי&amp;סטוריה</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;אודות</translation>
    </message>
    <message>
        <source>&amp;Maximize</source>
        <translation>ה&amp;גדלה</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;יציאה</translation>
    </message>
</context>
<context>
    <name>NameList</name>
    <message>
        <source>away</source>
        <translation>לא נמצא</translation>
    </message>
    <message>
        <source>here</source>
        <translation>נמצא</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>סמל</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>שם</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>מחשב</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>פורט</translation>
    </message>
</context>
<context>
    <name>NamesPage</name>
    <message>
        <source>Enter a name before you add it to the list.</source>
        <translation>הזינו שם לפני שתוסיפו אותו לרשימה.</translation>
    </message>
    <message>
        <source>No name</source>
        <translation>אין שם</translation>
    </message>
    <message>
        <source>This host is already in the list.  Modify the name to change Name or Port</source>
        <translation>מחשב זה כבר ברשימה.  שנו את הרשומה כדי לשנות שם או פורט</translation>
    </message>
    <message>
        <source>Host already in list</source>
        <translation>המחשב כבר ברשימה</translation>
    </message>
    <message>
        <source>Delete Selected Names?</source>
        <translation>למחוק את השמות שנבחרו?</translation>
    </message>
    <message>
        <source>Delete Names</source>
        <translation>מחיקת שמות</translation>
    </message>
    <message>
        <source>You must &apos;Double Click&apos; a name before you can modify it.</source>
        <translation>יש ללחוץ לחיצה כפולה על שם לפני שאפשר לשנות אותו.</translation>
    </message>
    <message>
        <source>No record was selected</source>
        <translation>לא נבחרה רשומה</translation>
    </message>
    <message>
        <source>Host name is already in the list, change the host.</source>
        <translation>שם המחשב כבר ברשימה, שנו את המחשב.</translation>
    </message>
    <message>
        <source>Duplicate Host</source>
        <translation>מחשב כפול</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>מיון</translation>
    </message>
    <message>
        <source>Reverse Lookup: IP -&gt;Host</source>
        <translation>חיפוש הפוך: IP -&gt; מחשב</translation>
    </message>
    <message>
        <source>Last name first</source>
        <translation>שם משפחה תחילה</translation>
    </message>
    <message>
        <source>Port 6711</source>
        <translation>פורט 6711</translation>
    </message>
    <message>
        <source>Only notes from hosts in this list</source>
        <translation>רק פתקים ממחשבים ברשימה זו</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>שם</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>מחשב</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>פורט</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>הוספה</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>מחיקה</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>שינוי</translation>
    </message>
    <message>
        <source>Add from nearby</source>
        <translation>הוספה מהסביבה</translation>
    </message>
    <message>
        <source>Address book</source>
        <translation>פנקס כתובות</translation>
    </message>
</context>
<context>
    <name>NoteLog</name>
    <message>
        <source>Notes cannot be written to the note log %1: %2.</source>
        <translation>לא ניתן לכתוב פתקים ליומן הפתקים %1: %2.</translation>
    </message>
    <message>
        <source> They are kept and written as soon as the log can take them.</source>
        <translation> הם נשמרים וייכתבו ברגע שהיומן יוכל לקבל אותם.</translation>
    </message>
    <message>
        <source> %1 could not be kept and are lost.</source>
        <translation> %1 לא נשמרו ואבדו.</translation>
    </message>
    <message>
        <source>Note Log Not Written</source>
        <translation>יומן הפתקים לא נכתב</translation>
    </message>
</context>
<context>
    <name>NoteWindow</name>
    <message>
        <source>Note from %1 at %2</source>
        <translation>פתק מאת %1 במחשב %2</translation>
    </message>
    <message>
        <source>Note From:</source>
        <translation>פתק מאת:</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>מחשב</translation>
    </message>
    <message>
        <source>Reply Include</source>
        <translation>תשובה עם ציטוט</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>תשובה</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>סגירה</translation>
    </message>
</context>
<context>
    <name>Notes</name>
    <message>
        <source>They open as note windows are closed; the History window has them all.</source>
        <translation>הן נפתחות כאשר חלונות פתקים נסגרים; חלון ההיסטוריה מכיל את כולן.</translation>
    </message>
    <message>
        <source>1 more note waiting</source>
        <translation>פתק 1 נוסף ממתין</translation>
    </message>
    <message>
        <source>%1 more notes waiting</source>
        <translation>%1 פתקים נוספים ממתינים</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Show</source>
        <translation>הצגה</translation>
    </message>
</context>
<context>
    <name>ProfileFailure</name>
    <message>
        <source>The settings cannot be saved in %1: %2.

Changes are kept only until Jotpin/2 ends.</source>
        <translation>לא ניתן לשמור את ההגדרות ב-%1: %2.

השינויים נשמרים רק עד ש-Jotpin/2 ייסגר.</translation>
    </message>
    <message>
        <source>Profile Not Written</source>
        <translation>קובץ ההגדרות לא נכתב</translation>
    </message>
    <message>
        <source>%1 %2, so Jotpin/2 does not use it.</source>
        <translation>%1 %2, ולכן Jotpin/2 אינו משתמש בו.</translation>
    </message>
    <message>
        <source>File Not Used</source>
        <translation>הקובץ לא בשימוש</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>RTL</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Nobody found nearby</source>
        <translation>לא נמצא איש בסביבה</translation>
    </message>
    <message>
        <source>People nearby</source>
        <translation>אנשים בסביבה</translation>
    </message>
    <message>
        <source>Announce</source>
        <translation>הכרזה</translation>
    </message>
    <message>
        <source>Others on the network find this copy without typing a host</source>
        <translation>אחרים ברשת מוצאים עותק זה בלי להקליד מחשב</translation>
    </message>
    <message>
        <source>Discover</source>
        <translation>גילוי</translation>
    </message>
    <message>
        <source>Find the others on the network</source>
        <translation>מציאת האחרים ברשת</translation>
    </message>
    <message>
        <source>Nearby</source>
        <translation>בסביבה</translation>
    </message>
</context>
<context>
    <name>ReplyWindow</name>
    <message>
        <source>Reply to %1</source>
        <translation>תשובה אל %1</translation>
    </message>
    <message>
        <source>Reply To:</source>
        <translation>תשובה אל:</translation>
    </message>
    <message>
        <source>Reply to:</source>
        <translation>תשובה אל:</translation>
    </message>
    <message>
        <source>Reply text</source>
        <translation>טקסט התשובה</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>שליחה</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
</context>
<context>
    <name>SendWindow</name>
    <message>
        <source>Sent</source>
        <translation>נשלח</translation>
    </message>
    <message>
        <source>Sent - an auto-reply came back</source>
        <translation>נשלח - התקבל מענה אוטומטי</translation>
    </message>
    <message>
        <source>Discard this note?</source>
        <translation>לבטל פתק זה?</translation>
    </message>
    <message>
        <source>Send Note</source>
        <translation>שליחת פתק</translation>
    </message>
    <message>
        <source>Note to:</source>
        <translation>פתק אל:</translation>
    </message>
    <message>
        <source>Note to</source>
        <translation>פתק אל</translation>
    </message>
    <message>
        <source>Note to send</source>
        <translation>פתק לשליחה</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>שליחה</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>סגירה</translation>
    </message>
</context>
<context>
    <name>SetupPage</name>
    <message>
        <source>Close window after SEND</source>
        <translation>סגירת החלון אחרי שליחה</translation>
    </message>
    <message>
        <source>Close window after REPLY</source>
        <translation>סגירת החלון אחרי תשובה</translation>
    </message>
    <message>
        <source>Popup Jotpin on Receive</source>
        <translation>הקפצת הפתק בקבלה</translation>
    </message>
    <message>
        <source>Desktop notification on Receive</source>
        <translation>התראת שולחן עבודה בקבלה</translation>
    </message>
    <message>
        <source>Display &apos;Are You Sure Prompts&apos;</source>
        <translation>הצגת שאלות „האם אתם בטוחים”</translation>
    </message>
    <message>
        <source>Mini ICON when shrunk</source>
        <translation>סמל מוקטן בעת כיווץ</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>הפעלה בכניסה למערכת</translation>
    </message>
    <message>
        <source>Seconds to clear AutoReply&apos;s</source>
        <translation>שניות עד ניקוי מענים אוטומטיים</translation>
    </message>
    <message>
        <source>Beep on Receive</source>
        <translation>צפצוף בקבלה</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>צפצוף</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>תדר</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>משך</translation>
    </message>
</context>
<context>
    <name>ThreadsPage</name>
    <message>
        <source>SEND Threads</source>
        <translation>תהליכוני שליחה</translation>
    </message>
    <message>
        <source>Number of Send Threads</source>
        <translation>מספר תהליכוני השליחה</translation>
    </message>
    <message>
        <source>Note windows open at most</source>
        <translation>מספר חלונות פתקים פתוחים לכל היותר</translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>Start at &amp;login</source>
        <translation>הפעלה ב&amp;כניסה</translation>
    </message>
    <message>
        <source>%1 - 1 unread note</source>
        <translation>%1 - פתק אחד שלא נקרא</translation>
    </message>
    <message>
        <source>%1 - %2 unread notes</source>
        <translation>%1 - %2 פתקים שלא נקראו</translation>
    </message>
</context>
<context>
    <name>UserPage</name>
    <message>
        <source>Enter your name</source>
        <translation>הזינו את שמכם</translation>
    </message>
    <message>
        <source>FYI: Your host</source>
        <translation>לידיעתכם: המחשב שלכם</translation>
    </message>
</context>
<context>
    <name>Waiting</name>
    <message>
        <source>Delivered to %1, written less than a minute ago</source>
        <translation>נמסר אל %1, נכתב לפני פחות מדקה</translation>
    </message>
    <message>
        <source>Delivered to %1, written %2 ago</source>
        <translation>נמסר אל %1, נכתב לפני %2</translation>
    </message>
    <message>
        <source>Not delivered to %1: %2</source>
        <translation>לא נמסר אל %1: %2</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>ממתין</translation>
    </message>
    <message>
        <source>Waiting - next try at %1</source>
        <translation>ממתין - הניסיון הבא ב-%1</translation>
    </message>
</context>
</TS>
