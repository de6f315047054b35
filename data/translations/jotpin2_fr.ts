<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AboutWindow</name>
    <message>
        <source>Jotpin/2 passes short notes between people on a TCP/IP network. Write a note, pick people from your address book, and it pops up on their screens in a window of its own, showing who sent it, from which host and when. Answer with a reply, let Jotpin/2 answer for you while you are away, and keep a log of every note sent and received.</source>
        <translation>Jotpin/2 transmet de courtes notes entre personnes sur un réseau TCP/IP. Écrivez une note, choisissez des personnes dans votre carnet d&apos;adresses, et elle apparaît sur leur écran dans une fenêtre à elle, indiquant qui l&apos;a envoyée, depuis quel hôte et quand. Répondez par une réponse, laissez Jotpin/2 répondre à votre place pendant votre absence, et tenez un journal de chaque note envoyée et reçue.</translation>
    </message>
    <message>
        <source>Thank you for using Jotpin/2. Notes travel over the network as plain text, so write nothing you would not put on a paper note pinned to a colleague&apos;s desk.</source>
        <translation>Merci d&apos;utiliser Jotpin/2. Les notes circulent sur le réseau en texte clair : n&apos;écrivez rien que vous ne mettriez pas sur un papier épinglé au bureau d&apos;un collègue.</translation>
    </message>
    <message>
        <source>Jotpin/2 for Linux</source>
        <translation>Jotpin/2 pour Linux</translation>
    </message>
    <message>
        <source>Maintained by the Jotpin/2 project</source>
        <translation>Maintenu par le projet Jotpin/2</translation>
    </message>
    <message>
        <source>Questions and ideas: the project&apos;s discussion pages</source>
        <translation>Questions et idées : les pages de discussion du projet</translation>
    </message>
    <message>
        <source>Reports: use your project&apos;s issue tracker</source>
        <translation>Signalements : utilisez le suivi des problèmes de votre projet</translation>
    </message>
    <message>
        <source>Please add the version above and, if you can,</source>
        <translation>Indiquez la version ci-dessus et, si possible,</translation>
    </message>
    <message>
        <source>the debug log JOTPIN2.DBG (setting DebugLog Yes)</source>
        <translation>le journal de débogage JOTPIN2.DBG (réglage DebugLog Yes)</translation>
    </message>
    <message>
        <source>Jotpin/2 icon</source>
        <translation>Icône de Jotpin/2</translation>
    </message>
    <message>
        <source>About Jotpin/2</source>
        <translation>À propos de Jotpin/2</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version :</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;index.html&quot;&gt;The Jotpin/2 manual&lt;/a&gt; (F1 in any window opens its page)</source>
        <translation>&lt;a href=&quot;index.html&quot;&gt;Le manuel de Jotpin/2&lt;/a&gt; (F1 dans une fenêtre ouvre sa page)</translation>
    </message>
    <message>
        <source>The Jotpin/2 manual</source>
        <translation>Le manuel de Jotpin/2</translation>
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
        <translation>Activer la réponse automatique</translation>
    </message>
    <message>
        <source>Auto Reply options</source>
        <translation>Options de la réponse automatique</translation>
    </message>
    <message>
        <source>Include Version number</source>
        <translation>Inclure le numéro de version</translation>
    </message>
    <message>
        <source>Include Local Time Received</source>
        <translation>Inclure l&apos;heure locale de réception</translation>
    </message>
    <message>
        <source>Include Your Name</source>
        <translation>Inclure votre nom</translation>
    </message>
    <message>
        <source>Enter your reply message (255 characters)</source>
        <translation>Saisissez votre message de réponse (255 caractères)</translation>
    </message>
</context>
<context>
    <name>AutoReplyWindow</name>
    <message>
        <source>AutoReply</source>
        <translation>Réponse automatique</translation>
    </message>
    <message>
        <source>%1 (AutoReply)</source>
        <translation>%1 (réponse automatique)</translation>
    </message>
    <message>
        <source>Auto Reply From:</source>
        <translation>Réponse automatique de :</translation>
    </message>
    <message>
        <source>Auto Response from jotpin:</source>
        <translation>Réponse automatique de Jotpin :</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Received at:</source>
        <translation>Reçue à :</translation>
    </message>
    <message>
        <source>Jotpin Ver:</source>
        <translation>Version Jotpin :</translation>
    </message>
    <message>
        <source>Information not sent</source>
        <translation>Information non envoyée</translation>
    </message>
</context>
<context>
    <name>ConfigNotebook</name>
    <message>
        <source>User</source>
        <translation>Utilisateur</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Débogage</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Names</source>
        <translation>Noms</translation>
    </message>
    <message>
        <source>Auto
Reply</source>
        <translation>Réponse
auto</translation>
    </message>
    <message>
        <source>Threads</source>
        <translation>Fils</translation>
    </message>
    <message>
        <source>Configure Jotpin/2</source>
        <translation>Configurer Jotpin/2</translation>
    </message>
    <message>
        <source>Click to Select</source>
        <translation>Cliquer pour choisir</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Terminé</translation>
    </message>
</context>
<context>
    <name>DebugPage</name>
    <message>
        <source>Log Sent &amp;&amp; Received Jotpin&apos;s to file</source>
        <translation>Journaliser notes envoyées &amp;&amp; reçues</translation>
    </message>
    <message>
        <source>Debug Log</source>
        <translation>Journal de débogage</translation>
    </message>
    <message>
        <source>Jotpin Status</source>
        <translation>État de Jotpin</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Lignes</translation>
    </message>
    <message>
        <source>Keep a history of notes</source>
        <translation>Garder l&apos;historique</translation>
    </message>
    <message>
        <source>Days (0 = all)</source>
        <translation>Jours (0 = tous)</translation>
    </message>
    <message>
        <source>Notes wait for people who are away</source>
        <translation>Les notes attendent les absents</translation>
    </message>
    <message>
        <source>Hours (0 = for ever)</source>
        <translation>Heures (0 = toujours)</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Jotpin/2: send notes, configure, clear received notes</source>
        <translation>Jotpin/2 : envoyer des notes, configurer, effacer les notes reçues</translation>
    </message>
    <message>
        <source>Write a note and send it to the people picked in the list</source>
        <translation>Écrire une note et l&apos;envoyer aux personnes choisies dans la liste</translation>
    </message>
    <message>
        <source>The configuration notebook: pick a page in the list</source>
        <translation>Le carnet de configuration : choisissez une page dans la liste</translation>
    </message>
    <message>
        <source>A note received: sender, host, time and text</source>
        <translation>Une note reçue : expéditeur, hôte, heure et texte</translation>
    </message>
    <message>
        <source>Write a reply to the sender of a note</source>
        <translation>Répondre à l&apos;expéditeur d&apos;une note</translation>
    </message>
    <message>
        <source>Your name as others see it</source>
        <translation>Votre nom tel que les autres le voient</translation>
    </message>
    <message>
        <source>The note log, the debug log and the status lines</source>
        <translation>Le journal des notes, le journal de débogage et les lignes d&apos;état</translation>
    </message>
    <message>
        <source>How notes come and go: beep, windows, notifications</source>
        <translation>Comment les notes arrivent et partent : bip, fenêtres, notifications</translation>
    </message>
    <message>
        <source>The address book: names, hosts and ports</source>
        <translation>Le carnet d&apos;adresses : noms, hôtes et ports</translation>
    </message>
    <message>
        <source>An automatic answer to a note you sent</source>
        <translation>Une réponse automatique à une note que vous avez envoyée</translation>
    </message>
    <message>
        <source>Answer every note automatically</source>
        <translation>Répondre automatiquement à chaque note</translation>
    </message>
    <message>
        <source>About Jotpin/2</source>
        <translation>À propos de Jotpin/2</translation>
    </message>
    <message>
        <source>How many notes can be on their way at once</source>
        <translation>Combien de notes peuvent partir à la fois</translation>
    </message>
    <message>
        <source>Jotpin/2 Help</source>
        <translation>Aide de Jotpin/2</translation>
    </message>
    <message>
        <source>The Jotpin/2 manual</source>
        <translation>Le manuel de Jotpin/2</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>Page d&apos;aide</translation>
    </message>
    <message>
        <source>&amp;Index</source>
        <translation>&amp;Index</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Fermer</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>The history database was damaged. It was moved aside to %1 and a new one was started.</source>
        <translation>La base de l&apos;historique était endommagée. Elle a été déplacée vers %1 et une nouvelle a été créée.</translation>
    </message>
    <message>
        <source>Notes cannot be written to the history database now: %1. They are kept and written as soon as it can take them.</source>
        <translation>Les notes ne peuvent pas être écrites dans la base de l&apos;historique pour le moment : %1. Elles sont gardées et écrites dès qu&apos;elle peut les recevoir.</translation>
    </message>
    <message>
        <source>History Database Damaged</source>
        <translation>Base de l&apos;historique endommagée</translation>
    </message>
    <message>
        <source>History Not Written</source>
        <translation>Historique non écrit</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>unread</source>
        <translation>non lue</translation>
    </message>
    <message>
        <source>auto-reply</source>
        <translation>réponse auto</translation>
    </message>
    <message>
        <source>read</source>
        <translation>lue</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>envoyée</translation>
    </message>
    <message>
        <source>auto-replied</source>
        <translation>réponse auto reçue</translation>
    </message>
    <message>
        <source>not delivered</source>
        <translation>non remise</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>en attente</translation>
    </message>
    <message>
        <source>sending</source>
        <translation>en cours d&apos;envoi</translation>
    </message>
    <message>
        <source>in</source>
        <translation>reçue</translation>
    </message>
    <message>
        <source>out</source>
        <translation>envoyée</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Heure</translation>
    </message>
    <message>
        <source>In/Out</source>
        <translation>Reçue/Envoyée</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Personne</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Hôte</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Résultat</translation>
    </message>
</context>
<context>
    <name>HistoryWindow</name>
    <message>
        <source>Reply</source>
        <translation>Réponse</translation>
    </message>
    <message>
        <source>Auto-reply</source>
        <translation>Réponse automatique</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>%1 from %2 (%3), %4</source>
        <translation>%1 de %2 (%3), %4</translation>
    </message>
    <message>
        <source>%1 to %2 (%3), %4</source>
        <translation>%1 à %2 (%3), %4</translation>
    </message>
    <message>
        <source>Jotpin/2 History</source>
        <translation>Historique de Jotpin/2</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Personne</translation>
    </message>
    <message>
        <source>In and out</source>
        <translation>Reçues et envoyées</translation>
    </message>
    <message>
        <source>In</source>
        <translation>Reçues</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Envoyées</translation>
    </message>
    <message>
        <source>any</source>
        <translation>tous</translation>
    </message>
    <message>
        <source>&amp;From</source>
        <translation>&amp;Du</translation>
    </message>
    <message>
        <source>&amp;To</source>
        <translation>&amp;Au</translation>
    </message>
    <message>
        <source>The history is off: no notes are kept. It is switched on in Config, on the Debug page (&quot;Keep a history of notes&quot;).</source>
        <translation>L&apos;historique est désactivé : aucune note n&apos;est gardée. Il s&apos;active dans Configurer, page Débogage (« Garder un historique des notes »).</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Text of the note</source>
        <translation>Texte de la note</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Ouvrir</translation>
    </message>
    <message>
        <source>Send &amp;again</source>
        <translation>Renvoy&amp;er</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <source>&amp;Mark read</source>
        <translation>&amp;Marquer comme lue</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>Delete &amp;before</source>
        <translation>Supprimer &amp;avant</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Waiting since</source>
        <translation>En attente depuis</translation>
    </message>
    <message>
        <source>To</source>
        <translation>À</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Hôte</translation>
    </message>
    <message>
        <source>Notes waiting for their recipients</source>
        <translation>Notes en attente de leurs destinataires</translation>
    </message>
    <message>
        <source>Send &amp;now</source>
        <translation>Envoyer &amp;maintenant</translation>
    </message>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>A&amp;nnuler</translation>
    </message>
    <message>
        <source>Delete this note from the history?</source>
        <translation>Supprimer cette note de l&apos;historique ?</translation>
    </message>
    <message>
        <source>Delete these %1 notes from the history?</source>
        <translation>Supprimer ces %1 notes de l&apos;historique ?</translation>
    </message>
    <message>
        <source>Delete Notes</source>
        <translation>Supprimer des notes</translation>
    </message>
    <message>
        <source>Delete every note from before %1 from the history?</source>
        <translation>Supprimer de l&apos;historique toutes les notes d&apos;avant le %1 ?</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Jotpin/2 cannot receive notes: port %1 is in use by another program. Is Jotpin/2 already running?</source>
        <translation>Jotpin/2 ne peut pas recevoir de notes : le port %1 est utilisé par un autre programme. Jotpin/2 est-il déjà lancé ?</translation>
    </message>
    <message>
        <source>Jotpin/2 cannot receive notes: port %1 cannot be opened (%2).</source>
        <translation>Jotpin/2 ne peut pas recevoir de notes : le port %1 ne peut pas être ouvert (%2).</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Restaurer</translation>
    </message>
    <message>
        <source>Your name is not set.  Config screen will be displayed, please set your name.</source>
        <translation>Votre nom n&apos;est pas défini.  L&apos;écran de configuration va s&apos;afficher, veuillez indiquer votre nom.</translation>
    </message>
    <message>
        <source>Name not Set</source>
        <translation>Nom non défini</translation>
    </message>
    <message>
        <source>Status lines</source>
        <translation>Lignes d&apos;état</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>Configurer</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version :</translation>
    </message>
    <message>
        <source>Jotpin/2 icon</source>
        <translation>Icône de Jotpin/2</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;Envoyer</translation>
    </message>
    <message>
        <source>&amp;Config</source>
        <translation>&amp;Configurer</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>E&amp;ffacer</translation>
    </message>
    <message>
        <source>&amp;History</source>
        <translation>&amp;Historique</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>&amp;Maximize</source>
        <translation>&amp;Agrandir</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Quitter</translation>
    </message>
</context>
<context>
    <name>NameList</name>
    <message>
        <source>away</source>
        <translation>absent</translation>
    </message>
    <message>
        <source>here</source>
        <translation>présent</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Icône</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Hôte</translation>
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
        <translation>Saisissez un nom avant de l&apos;ajouter à la liste.</translation>
    </message>
    <message>
        <source>No name</source>
        <translation>Aucun nom</translation>
    </message>
    <message>
        <source>This host is already in the list.  Modify the name to change Name or Port</source>
        <translation>Cet hôte est déjà dans la liste.  Modifiez l&apos;entrée pour changer le nom ou le port</translation>
    </message>
    <message>
        <source>Host already in list</source>
        <translation>Hôte déjà dans la liste</translation>
    </message>
    <message>
        <source>Delete Selected Names?</source>
        <translation>Supprimer les noms choisis ?</translation>
    </message>
    <message>
        <source>Delete Names</source>
        <translation>Supprimer des noms</translation>
    </message>
    <message>
        <source>You must &apos;Double Click&apos; a name before you can modify it.</source>
        <translation>Double-cliquez sur un nom avant de pouvoir le modifier.</translation>
    </message>
    <message>
        <source>No record was selected</source>
        <translation>Aucune entrée choisie</translation>
    </message>
    <message>
        <source>Host name is already in the list, change the host.</source>
        <translation>Ce nom d&apos;hôte est déjà dans la liste, changez l&apos;hôte.</translation>
    </message>
    <message>
        <source>Duplicate Host</source>
        <translation>Hôte en double</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message>
        <source>Reverse Lookup: IP -&gt;Host</source>
        <translation>Recherche inverse IP-&gt;hôte</translation>
    </message>
    <message>
        <source>Last name first</source>
        <translation>Nom de famille d&apos;abord</translation>
    </message>
    <message>
        <source>Port 6711</source>
        <translation>Port 6711</translation>
    </message>
    <message>
        <source>Only notes from hosts in this list</source>
        <translation>Seulement les notes des hôtes de cette liste</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Hôte</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Add from nearby</source>
        <translation>Ajouter à proximité</translation>
    </message>
    <message>
        <source>Address book</source>
        <translation>Carnet d&apos;adresses</translation>
    </message>
</context>
<context>
    <name>NoteLog</name>
    <message>
        <source>Notes cannot be written to the note log %1: %2.</source>
        <translation>Les notes ne peuvent pas être écrites dans le journal des notes %1 : %2.</translation>
    </message>
    <message>
        <source> They are kept and written as soon as the log can take them.</source>
        <translation> Elles sont gardées et écrites dès que le journal peut les recevoir.</translation>
    </message>
    <message>
        <source> %1 could not be kept and are lost.</source>
        <translation> %1 n&apos;ont pas pu être gardées et sont perdues.</translation>
    </message>
    <message>
        <source>Note Log Not Written</source>
        <translation>Journal des notes non écrit</translation>
    </message>
</context>
<context>
    <name>NoteWindow</name>
    <message>
        <source>Note from %1 at %2</source>
        <translation>Note de %1 sur %2</translation>
    </message>
    <message>
        <source>Note From:</source>
        <translation>Note de :</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Hôte</translation>
    </message>
    <message>
        <source>Reply Include</source>
        <translation>Répondre avec le texte</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>Réponse</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>Notes</name>
    <message>
        <source>They open as note windows are closed; the History window has them all.</source>
        <translation>Elles s&apos;ouvrent à mesure que des fenêtres de notes se ferment ; la fenêtre Historique les contient toutes.</translation>
    </message>
    <message>
        <source>1 more note waiting</source>
        <translation>1 autre note en attente</translation>
    </message>
    <message>
        <source>%1 more notes waiting</source>
        <translation>%1 autres notes en attente</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
</context>
<context>
    <name>ProfileFailure</name>
    <message>
        <source>The settings cannot be saved in %1: %2.

Changes are kept only until Jotpin/2 ends.</source>
        <translation>Les réglages ne peuvent pas être enregistrés dans %1 : %2.

Les changements ne sont gardés que jusqu&apos;à la fin de Jotpin/2.</translation>
    </message>
    <message>
        <source>Profile Not Written</source>
        <translation>Profil non écrit</translation>
    </message>
    <message>
        <source>%1 %2, so Jotpin/2 does not use it.</source>
        <translation>%1 %2, Jotpin/2 ne l&apos;utilise donc pas.</translation>
    </message>
    <message>
        <source>File Not Used</source>
        <translation>Fichier non utilisé</translation>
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
        <translation>Personne trouvé à proximité</translation>
    </message>
    <message>
        <source>People nearby</source>
        <translation>Personnes à proximité</translation>
    </message>
    <message>
        <source>Announce</source>
        <translation>Se signaler</translation>
    </message>
    <message>
        <source>Others on the network find this copy without typing a host</source>
        <translation>Les autres sur le réseau trouvent cette copie sans taper d&apos;hôte</translation>
    </message>
    <message>
        <source>Discover</source>
        <translation>Découvrir</translation>
    </message>
    <message>
        <source>Find the others on the network</source>
        <translation>Trouver les autres sur le réseau</translation>
    </message>
    <message>
        <source>Nearby</source>
        <translation>À proximité</translation>
    </message>
</context>
<context>
    <name>ReplyWindow</name>
    <message>
        <source>Reply to %1</source>
        <translation>Réponse à %1</translation>
    </message>
    <message>
        <source>Reply To:</source>
        <translation>Réponse à :</translation>
    </message>
    <message>
        <source>Reply to:</source>
        <translation>Réponse à :</translation>
    </message>
    <message>
        <source>Reply text</source>
        <translation>Texte de la réponse</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>SendWindow</name>
    <message>
        <source>Sent</source>
        <translation>Envoyée</translation>
    </message>
    <message>
        <source>Sent - an auto-reply came back</source>
        <translation>Envoyée - une réponse automatique est revenue</translation>
    </message>
    <message>
        <source>Discard this note?</source>
        <translation>Abandonner cette note ?</translation>
    </message>
    <message>
        <source>Send Note</source>
        <translation>Envoyer une note</translation>
    </message>
    <message>
        <source>Note to:</source>
        <translation>Note à :</translation>
    </message>
    <message>
        <source>Note to</source>
        <translation>Note à</translation>
    </message>
    <message>
        <source>Note to send</source>
        <translation>Note à envoyer</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>SetupPage</name>
    <message>
        <source>Close window after SEND</source>
        <translation>Fermer la fenêtre après ENVOI</translation>
    </message>
    <message>
        <source>Close window after REPLY</source>
        <translation>Fermer la fenêtre après RÉPONSE</translation>
    </message>
    <message>
        <source>Popup Jotpin on Receive</source>
        <translation>Afficher la note à la réception</translation>
    </message>
    <message>
        <source>Desktop notification on Receive</source>
        <translation>Notification du bureau à la réception</translation>
    </message>
    <message>
        <source>Display &apos;Are You Sure Prompts&apos;</source>
        <translation>Afficher les demandes de confirmation</translation>
    </message>
    <message>
        <source>Mini ICON when shrunk</source>
        <translation>Mini-icône une fois réduit</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Lancer à la connexion</translation>
    </message>
    <message>
        <source>Seconds to clear AutoReply&apos;s</source>
        <translation>Secondes avant d&apos;effacer les réponses auto</translation>
    </message>
    <message>
        <source>Beep on Receive</source>
        <translation>Bip à la réception</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>Bip</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Fréquence</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Durée</translation>
    </message>
</context>
<context>
    <name>ThreadsPage</name>
    <message>
        <source>SEND Threads</source>
        <translation>Fils d&apos;ENVOI</translation>
    </message>
    <message>
        <source>Number of Send Threads</source>
        <translation>Nombre de fils d&apos;envoi</translation>
    </message>
    <message>
        <source>Note windows open at most</source>
        <translation>Fenêtres de notes ouvertes au plus</translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>Start at &amp;login</source>
        <translation>Lancer à la &amp;connexion</translation>
    </message>
    <message>
        <source>%1 - 1 unread note</source>
        <translation>%1 - 1 note non lue</translation>
    </message>
    <message>
        <source>%1 - %2 unread notes</source>
        <translation>%1 - %2 notes non lues</translation>
    </message>
</context>
<context>
    <name>UserPage</name>
    <message>
        <source>Enter your name</source>
        <translation>Saisissez votre nom</translation>
    </message>
    <message>
        <source>FYI: Your host</source>
        <translation>Pour info : votre hôte</translation>
    </message>
</context>
<context>
    <name>Waiting</name>
    <message>
        <source>Delivered to %1, written less than a minute ago</source>
        <translation>Remise à %1, écrite il y a moins d&apos;une minute</translation>
    </message>
    <message>
        <source>Delivered to %1, written %2 ago</source>
        <translation>Remise à %1, écrite il y a %2</translation>
    </message>
    <message>
        <source>Not delivered to %1: %2</source>
        <translation>Non remise à %1 : %2</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Waiting - next try at %1</source>
        <translation>En attente - prochain essai à %1</translation>
    </message>
</context>
</TS>
