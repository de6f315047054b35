<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AboutWindow</name>
    <message>
        <source>Jotpin/2 passes short notes between people on a TCP/IP network. Write a note, pick people from your address book, and it pops up on their screens in a window of its own, showing who sent it, from which host and when. Answer with a reply, let Jotpin/2 answer for you while you are away, and keep a log of every note sent and received.</source>
        <translation>Jotpin/2 lleva notas breves entre personas en una red TCP/IP. Escriba una nota, elija personas de su libreta de direcciones y aparecerá en sus pantallas en una ventana propia, con quién la envió, desde qué host y cuándo. Conteste con una respuesta, deje que Jotpin/2 responda por usted mientras está ausente y lleve un registro de cada nota enviada y recibida.</translation>
    </message>
    <message>
        <source>Thank you for using Jotpin/2. Notes travel over the network as plain text, so write nothing you would not put on a paper note pinned to a colleague&apos;s desk.</source>
        <translation>Gracias por usar Jotpin/2. Las notas viajan por la red como texto sin cifrar, así que no escriba nada que no pondría en un papel clavado en la mesa de un colega.</translation>
    </message>
    <message>
        <source>Jotpin/2 for Linux</source>
        <translation>Jotpin/2 para Linux</translation>
    </message>
    <message>
        <source>Maintained by the Jotpin/2 project</source>
        <translation>Mantenido por el proyecto Jotpin/2</translation>
    </message>
    <message>
        <source>Questions and ideas: the project&apos;s discussion pages</source>
        <translation>Preguntas e ideas: las páginas de debate del proyecto</translation>
    </message>
    <message>
        <source>Reports: use your project&apos;s issue tracker</source>
        <translation>Informes: use el gestor de incidencias de su proyecto</translation>
    </message>
    <message>
        <source>Please add the version above and, if you can,</source>
        <translation>Añada la versión de arriba y, si puede,</translation>
    </message>
    <message>
        <source>the debug log JOTPIN2.DBG (setting DebugLog Yes)</source>
        <translation>el registro de depuración JOTPIN2.DBG (ajuste DebugLog Yes)</translation>
    </message>
    <message>
        <source>Jotpin/2 icon</source>
        <translation>Icono de Jotpin/2</translation>
    </message>
    <message>
        <source>About Jotpin/2</source>
        <translation>Acerca de Jotpin/2</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versión:</translation>
    </message>
    <message>
        <source>&lt;a href=&quot;index.html&quot;&gt;The Jotpin/2 manual&lt;/a&gt; (F1 in any window opens its page)</source>
        <translation>&lt;a href=&quot;index.html&quot;&gt;El manual de Jotpin/2&lt;/a&gt; (F1 en cualquier ventana abre su página)</translation>
    </message>
    <message>
        <source>The Jotpin/2 manual</source>
        <translation>El manual de Jotpin/2</translation>
    </message>
    <message>
        <source>Okay</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>AutoPage</name>
    <message>
        <source>Enable Auto Reply</source>
        <translation>Activar la respuesta automática</translation>
    </message>
    <message>
        <source>Auto Reply options</source>
        <translation>Opciones de la respuesta automática</translation>
    </message>
    <message>
        <source>Include Version number</source>
        <translation>Incluir el número de versión</translation>
    </message>
    <message>
        <source>Include Local Time Received</source>
        <translation>Incluir la hora local de recepción</translation>
    </message>
    <message>
        <source>Include Your Name</source>
        <translation>Incluir su nombre</translation>
    </message>
    <message>
        <source>Enter your reply message (255 characters)</source>
        <translation>Escriba su mensaje de respuesta (255 caracteres)</translation>
    </message>
</context>
<context>
    <name>AutoReplyWindow</name>
    <message>
        <source>AutoReply</source>
        <translation>Respuesta automática</translation>
    </message>
    <message>
        <source>%1 (AutoReply)</source>
        <translation>%1 (respuesta automática)</translation>
    </message>
    <message>
        <source>Auto Reply From:</source>
        <translation>Respuesta automática de:</translation>
    </message>
    <message>
        <source>Auto Response from jotpin:</source>
        <translation>Respuesta automática de Jotpin:</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Received at:</source>
        <translation>Recibida a las:</translation>
    </message>
    <message>
        <source>Jotpin Ver:</source>
        <translation>Versión Jotpin:</translation>
    </message>
    <message>
        <source>Information not sent</source>
        <translation>Información no enviada</translation>
    </message>
</context>
<context>
    <name>ConfigNotebook</name>
    <message>
        <source>User</source>
        <translation>Usuario</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Depuración</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Names</source>
        <translation>Nombres</translation>
    </message>
    <message>
        <source>Auto
Reply</source>
        <translation>Respuesta
auto</translation>
    </message>
    <message>
        <source>Threads</source>
        <translation>Hilos</translation>
    </message>
    <message>
        <source>Configure Jotpin/2</source>
        <translation>Configurar Jotpin/2</translation>
    </message>
    <message>
        <source>Click to Select</source>
        <translation>Pulse para elegir</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Hecho</translation>
    </message>
</context>
<context>
    <name>DebugPage</name>
    <message>
        <source>Log Sent &amp;&amp; Received Jotpin&apos;s to file</source>
        <translation>Registrar notas enviadas &amp;&amp; recibidas</translation>
    </message>
    <message>
        <source>Debug Log</source>
        <translation>Depuración</translation>
    </message>
    <message>
        <source>Jotpin Status</source>
        <translation>Estado de Jotpin</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Líneas</translation>
    </message>
    <message>
        <source>Keep a history of notes</source>
        <translation>Guardar historial</translation>
    </message>
    <message>
        <source>Days (0 = all)</source>
        <translation>Días (0 = todos)</translation>
    </message>
    <message>
        <source>Notes wait for people who are away</source>
        <translation>Las notas esperan a los ausentes</translation>
    </message>
    <message>
        <source>Hours (0 = for ever)</source>
        <translation>Horas (0 = siempre)</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Jotpin/2: send notes, configure, clear received notes</source>
        <translation>Jotpin/2: enviar notas, configurar, cerrar las notas recibidas</translation>
    </message>
    <message>
        <source>Write a note and send it to the people picked in the list</source>
        <translation>Escribir una nota y enviarla a las personas elegidas en la lista</translation>
    </message>
    <message>
        <source>The configuration notebook: pick a page in the list</source>
        <translation>El cuaderno de configuración: elija una página en la lista</translation>
    </message>
    <message>
        <source>A note received: sender, host, time and text</source>
        <translation>Una nota recibida: remitente, host, hora y texto</translation>
    </message>
    <message>
        <source>Write a reply to the sender of a note</source>
        <translation>Responder al remitente de una nota</translation>
    </message>
    <message>
        <source>Your name as others see it</source>
        <translation>Su nombre tal como lo ven los demás</translation>
    </message>
    <message>
        <source>The note log, the debug log and the status lines</source>
        <translation>El registro de notas, el de depuración y las líneas de estado</translation>
    </message>
    <message>
        <source>How notes come and go: beep, windows, notifications</source>
        <translation>Cómo llegan y se van las notas: pitido, ventanas, avisos</translation>
    </message>
    <message>
        <source>The address book: names, hosts and ports</source>
        <translation>La libreta de direcciones: nombres, hosts y puertos</translation>
    </message>
    <message>
        <source>An automatic answer to a note you sent</source>
        <translation>Una respuesta automática a una nota que envió</translation>
    </message>
    <message>
        <source>Answer every note automatically</source>
        <translation>Responder automáticamente a cada nota</translation>
    </message>
    <message>
        <source>About Jotpin/2</source>
        <translation>Acerca de Jotpin/2</translation>
    </message>
    <message>
        <source>How many notes can be on their way at once</source>
        <translation>Cuántas notas pueden estar en camino a la vez</translation>
    </message>
    <message>
        <source>Jotpin/2 Help</source>
        <translation>Ayuda de Jotpin/2</translation>
    </message>
    <message>
        <source>The Jotpin/2 manual</source>
        <translation>El manual de Jotpin/2</translation>
    </message>
    <message>
        <source>Help page</source>
        <translation>Página de ayuda</translation>
    </message>
    <message>
        <source>&amp;Index</source>
        <translation>Í&amp;ndice</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>The history database was damaged. It was moved aside to %1 and a new one was started.</source>
        <translation>La base de datos del historial estaba dañada. Se movió a %1 y se empezó una nueva.</translation>
    </message>
    <message>
        <source>Notes cannot be written to the history database now: %1. They are kept and written as soon as it can take them.</source>
        <translation>Las notas no pueden escribirse ahora en la base de datos del historial: %1. Se guardan y se escriben en cuanto pueda recibirlas.</translation>
    </message>
    <message>
        <source>History Database Damaged</source>
        <translation>Base de datos del historial dañada</translation>
    </message>
    <message>
        <source>History Not Written</source>
        <translation>Historial no escrito</translation>
    </message>
</context>
<context>
    <name>HistoryModel</name>
    <message>
        <source>unread</source>
        <translation>no leída</translation>
    </message>
    <message>
        <source>auto-reply</source>
        <translation>respuesta auto</translation>
    </message>
    <message>
        <source>read</source>
        <translation>leída</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>enviada</translation>
    </message>
    <message>
        <source>auto-replied</source>
        <translation>respondida auto</translation>
    </message>
    <message>
        <source>not delivered</source>
        <translation>no entregada</translation>
    </message>
    <message>
        <source>waiting</source>
        <translation>en espera</translation>
    </message>
    <message>
        <source>sending</source>
        <translation>enviando</translation>
    </message>
    <message>
        <source>in</source>
        <translation>entrada</translation>
    </message>
    <message>
        <source>out</source>
        <translation>salida</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Hora</translation>
    </message>
    <message>
        <source>In/Out</source>
        <translation>Entrada/Salida</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Persona</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Resultado</translation>
    </message>
</context>
<context>
    <name>HistoryWindow</name>
    <message>
        <source>Reply</source>
        <translation>Respuesta</translation>
    </message>
    <message>
        <source>Auto-reply</source>
        <translation>Respuesta automática</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message>
        <source>%1 from %2 (%3), %4</source>
        <translation>%1 de %2 (%3), %4</translation>
    </message>
    <message>
        <source>%1 to %2 (%3), %4</source>
        <translation>%1 para %2 (%3), %4</translation>
    </message>
    <message>
        <source>Jotpin/2 History</source>
        <translation>Historial de Jotpin/2</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Person</source>
        <translation>Persona</translation>
    </message>
    <message>
        <source>In and out</source>
        <translation>Entrada y salida</translation>
    </message>
    <message>
        <source>In</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Salida</translation>
    </message>
    <message>
        <source>any</source>
        <translation>cualquiera</translation>
    </message>
    <message>
        <source>&amp;From</source>
        <translation>&amp;Desde</translation>
    </message>
    <message>
        <source>&amp;To</source>
        <translation>&amp;Hasta</translation>
    </message>
    <message>
        <source>The history is off: no notes are kept. It is switched on in Config, on the Debug page (&quot;Keep a history of notes&quot;).</source>
        <translation>El historial está desactivado: no se guarda ninguna nota. Se activa en Configurar, en la página Depuración («Guardar un historial de notas»).</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message>
        <source>Text of the note</source>
        <translation>Texto de la nota</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Abrir</translation>
    </message>
    <message>
        <source>Send &amp;again</source>
        <translation>Enviar de &amp;nuevo</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copiar</translation>
    </message>
    <message>
        <source>&amp;Mark read</source>
        <translation>&amp;Marcar como leída</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <source>Delete &amp;before</source>
        <translation>Eliminar &amp;antes de</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Waiting since</source>
        <translation>En espera desde</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Para</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Notes waiting for their recipients</source>
        <translation>Notas que esperan a sus destinatarios</translation>
    </message>
    <message>
        <source>Send &amp;now</source>
        <translation>Enviar a&amp;hora</translation>
    </message>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>Ca&amp;ncelar</translation>
    </message>
    <message>
        <source>Delete this note from the history?</source>
        <translation>¿Eliminar esta nota del historial?</translation>
    </message>
    <message>
        <source>Delete these %1 notes from the history?</source>
        <translation>¿Eliminar estas %1 notas del historial?</translation>
    </message>
    <message>
        <source>Delete Notes</source>
        <translation>Eliminar notas</translation>
    </message>
    <message>
        <source>Delete every note from before %1 from the history?</source>
        <translation>¿Eliminar del historial todas las notas anteriores al %1?</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Jotpin/2 cannot receive notes: port %1 is in use by another program. Is Jotpin/2 already running?</source>
        <translation>Jotpin/2 no puede recibir notas: el puerto %1 lo usa otro programa. ¿Ya se está ejecutando Jotpin/2?</translation>
    </message>
    <message>
        <source>Jotpin/2 cannot receive notes: port %1 cannot be opened (%2).</source>
        <translation>Jotpin/2 no puede recibir notas: no se puede abrir el puerto %1 (%2).</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Restaurar</translation>
    </message>
    <message>
        <source>Your name is not set.  Config screen will be displayed, please set your name.</source>
        <translation>Su nombre no está definido.  Se mostrará la pantalla de configuración; escriba su nombre.</translation>
    </message>
    <message>
        <source>Name not Set</source>
        <translation>Nombre no definido</translation>
    </message>
    <message>
        <source>Status lines</source>
        <translation>Líneas de estado</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>Configurar</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpiar</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versión:</translation>
    </message>
    <message>
        <source>Jotpin/2 icon</source>
        <translation>Icono de Jotpin/2</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;Enviar</translation>
    </message>
    <message>
        <source>&amp;Config</source>
        <translation>&amp;Configurar</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;Limpiar</translation>
    </message>
    <message>
        <source>&amp;History</source>
        <translation>&amp;Historial</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Acerca &amp;de</translation>
    </message>
    <message>
        <source>&amp;Maximize</source>
        <translation>&amp;Maximizar</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Salir</translation>
    </message>
</context>
<context>
    <name>NameList</name>
    <message>
        <source>away</source>
        <translation>ausente</translation>
    </message>
    <message>
        <source>here</source>
        <translation>presente</translation>
    </message>
    <message>
        <source>Icon</source>
        <translation>Icono</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Puerto</translation>
    </message>
</context>
<context>
    <name>NamesPage</name>
    <message>
        <source>Enter a name before you add it to the list.</source>
        <translation>Escriba un nombre antes de añadirlo a la lista.</translation>
    </message>
    <message>
        <source>No name</source>
        <translation>Sin nombre</translation>
    </message>
    <message>
        <source>This host is already in the list.  Modify the name to change Name or Port</source>
        <translation>Este host ya está en la lista.  Modifique la entrada para cambiar el nombre o el puerto</translation>
    </message>
    <message>
        <source>Host already in list</source>
        <translation>Host ya en la lista</translation>
    </message>
    <message>
        <source>Delete Selected Names?</source>
        <translation>¿Eliminar los nombres elegidos?</translation>
    </message>
    <message>
        <source>Delete Names</source>
        <translation>Eliminar nombres</translation>
    </message>
    <message>
        <source>You must &apos;Double Click&apos; a name before you can modify it.</source>
        <translation>Haga doble clic en un nombre antes de poder modificarlo.</translation>
    </message>
    <message>
        <source>No record was selected</source>
        <translation>No se eligió ninguna entrada</translation>
    </message>
    <message>
        <source>Host name is already in the list, change the host.</source>
        <translation>El nombre de host ya está en la lista; cambie el host.</translation>
    </message>
    <message>
        <source>Duplicate Host</source>
        <translation>Host duplicado</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordenar</translation>
    </message>
    <message>
        <source>Reverse Lookup: IP -&gt;Host</source>
        <translation>Búsqueda inversa: IP -&gt; host</translation>
    </message>
    <message>
        <source>Last name first</source>
        <translation>Apellido primero</translation>
    </message>
    <message>
        <source>Port 6711</source>
        <translation>Puerto 6711</translation>
    </message>
    <message>
        <source>Only notes from hosts in this list</source>
        <translation>Solo notas de los hosts de esta lista</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Puerto</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modificar</translation>
    </message>
    <message>
        <source>Add from nearby</source>
        <translation>Añadir de cerca</translation>
    </message>
    <message>
        <source>Address book</source>
        <translation>Libreta de direcciones</translation>
    </message>
</context>
<context>
    <name>NoteLog</name>
    <message>
        <source>Notes cannot be written to the note log %1: %2.</source>
        <translation>Las notas no pueden escribirse en el registro de notas %1: %2.</translation>
    </message>
    <message>
        <source> They are kept and written as soon as the log can take them.</source>
        <translation> Se guardan y se escriben en cuanto el registro pueda recibirlas.</translation>
    </message>
    <message>
        <source> %1 could not be kept and are lost.</source>
        <translation> %1 no pudieron guardarse y se han perdido.</translation>
    </message>
    <message>
        <source>Note Log Not Written</source>
        <translation>Registro de notas no escrito</translation>
    </message>
</context>
<context>
    <name>NoteWindow</name>
    <message>
        <source>Note from %1 at %2</source>
        <translation>Nota de %1 en %2</translation>
    </message>
    <message>
        <source>Note From:</source>
        <translation>Nota de:</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Reply Include</source>
        <translation>Responder con el texto</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>Respuesta</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>Notes</name>
    <message>
        <source>They open as note windows are closed; the History window has them all.</source>
        <translation>Se abren a medida que se cierran ventanas de notas; la ventana Historial las tiene todas.</translation>
    </message>
    <message>
        <source>1 more note waiting</source>
        <translation>1 nota más en espera</translation>
    </message>
    <message>
        <source>%1 more notes waiting</source>
        <translation>%1 notas más en espera</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
</context>
<context>
    <name>ProfileFailure</name>
    <message>
        <source>The settings cannot be saved in %1: %2.

Changes are kept only until Jotpin/2 ends.</source>
        <translation>Los ajustes no pueden guardarse en %1: %2.

Los cambios solo se conservan hasta que termine Jotpin/2.</translation>
    </message>
    <message>
        <source>Profile Not Written</source>
        <translation>Perfil no escrito</translation>
    </message>
    <message>
        <source>%1 %2, so Jotpin/2 does not use it.</source>
        <translation>%1 %2, así que Jotpin/2 no lo usa.</translation>
    </message>
    <message>
        <source>File Not Used</source>
        <translation>Archivo no usado</translation>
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
        <translation>No se encontró a nadie cerca</translation>
    </message>
    <message>
        <source>People nearby</source>
        <translation>Personas cerca</translation>
    </message>
    <message>
        <source>Announce</source>
        <translation>Anunciarse</translation>
    </message>
    <message>
        <source>Others on the network find this copy without typing a host</source>
        <translation>Los demás en la red encuentran esta copia sin escribir un host</translation>
    </message>
    <message>
        <source>Discover</source>
        <translation>Descubrir</translation>
    </message>
    <message>
        <source>Find the others on the network</source>
        <translation>Encontrar a los demás en la red</translation>
    </message>
    <message>
        <source>Nearby</source>
        <translation>Cerca</translation>
    </message>
</context>
<context>
    <name>ReplyWindow</name>
    <message>
        <source>Reply to %1</source>
        <translation>Respuesta a %1</translation>
    </message>
    <message>
        <source>Reply To:</source>
        <translation>Respuesta a:</translation>
    </message>
    <message>
        <source>Reply to:</source>
        <translation>Respuesta a:</translation>
    </message>
    <message>
        <source>Reply text</source>
        <translation>Texto de la respuesta</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>SendWindow</name>
    <message>
        <source>Sent</source>
        <translation>Enviada</translation>
    </message>
    <message>
        <source>Sent - an auto-reply came back</source>
        <translation>Enviada - llegó una respuesta automática</translation>
    </message>
    <message>
        <source>Discard this note?</source>
        <translation>¿Descartar esta nota?</translation>
    </message>
    <message>
        <source>Send Note</source>
        <translation>Enviar nota</translation>
    </message>
    <message>
        <source>Note to:</source>
        <translation>Nota para:</translation>
    </message>
    <message>
        <source>Note to</source>
        <translation>Nota para</translation>
    </message>
    <message>
        <source>Note to send</source>
        <translation>Nota que enviar</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>SetupPage</name>
    <message>
        <source>Close window after SEND</source>
        <translation>Cerrar la ventana tras ENVIAR</translation>
    </message>
    <message>
        <source>Close window after REPLY</source>
        <translation>Cerrar la ventana tras RESPONDER</translation>
    </message>
    <message>
        <source>Popup Jotpin on Receive</source>
        <translation>Mostrar la nota al recibirla</translation>
    </message>
    <message>
        <source>Desktop notification on Receive</source>
        <translation>Aviso del escritorio al recibir</translation>
    </message>
    <message>
        <source>Display &apos;Are You Sure Prompts&apos;</source>
        <translation>Mostrar las preguntas de confirmación</translation>
    </message>
    <message>
        <source>Mini ICON when shrunk</source>
        <translation>Miniicono al reducir</translation>
    </message>
    <message>
        <source>Start at login</source>
        <translation>Iniciar al entrar</translation>
    </message>
    <message>
        <source>Seconds to clear AutoReply&apos;s</source>
        <translation>Segundos para cerrar respuestas auto</translation>
    </message>
    <message>
        <source>Beep on Receive</source>
        <translation>Pitido al recibir</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>Pitido</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frecuencia</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duración</translation>
    </message>
</context>
<context>
    <name>ThreadsPage</name>
    <message>
        <source>SEND Threads</source>
        <translation>Hilos de ENVÍO</translation>
    </message>
    <message>
        <source>Number of Send Threads</source>
        <translation>Número de hilos de envío</translation>
    </message>
    <message>
        <source>Note windows open at most</source>
        <translation>Ventanas de notas abiertas como máximo</translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>Start at &amp;login</source>
        <translation>Iniciar al &amp;entrar</translation>
    </message>
    <message>
        <source>%1 - 1 unread note</source>
        <translation>%1 - 1 nota sin leer</translation>
    </message>
    <message>
        <source>%1 - %2 unread notes</source>
        <translation>%1 - %2 notas sin leer</translation>
    </message>
</context>
<context>
    <name>UserPage</name>
    <message>
        <source>Enter your name</source>
        <translation>Escriba su nombre</translation>
    </message>
    <message>
        <source>FYI: Your host</source>
        <translation>Para su información: su host</translation>
    </message>
</context>
<context>
    <name>Waiting</name>
    <message>
        <source>Delivered to %1, written less than a minute ago</source>
        <translation>Entregada a %1, escrita hace menos de un minuto</translation>
    </message>
    <message>
        <source>Delivered to %1, written %2 ago</source>
        <translation>Entregada a %1, escrita hace %2</translation>
    </message>
    <message>
        <source>Not delivered to %1: %2</source>
        <translation>No entregada a %1: %2</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>En espera</translation>
    </message>
    <message>
        <source>Waiting - next try at %1</source>
        <translation>En espera - próximo intento a las %1</translation>
    </message>
</context>
</TS>
