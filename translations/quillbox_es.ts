<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_US" sourcelanguage="en_US">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Quillbox</source>
        <translation>Acerca de Quillbox</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>Keeps a small business’s tax papers on this computer. No accounts, no server, no network.</source>
        <translation>Guarda los papeles de impuestos de un pequeño negocio en esta computadora. Sin cuentas, sin servidor, sin red.</translation>
    </message>
    <message>
        <source>Copyright © 2026 The Quillbox developers.
Free software under the GNU General Public License, version 3 or later (GPL-3.0-or-later). It comes with absolutely no warranty.</source>
        <translation>Copyright © 2026 Los desarrolladores de Quillbox.
Software libre bajo la Licencia Pública General de GNU, versión 3 o posterior (GPL-3.0-or-later). Se ofrece sin ninguna garantía.</translation>
    </message>
    <message>
        <source>Library folder</source>
        <translation>Carpeta de la biblioteca</translation>
    </message>
    <message>
        <source>Show in file manager</source>
        <translation>Mostrar la carpeta</translation>
    </message>
</context>
<context>
    <name>Access</name>
    <message>
        <source>%1 “%2”</source>
        <translation>%1 “%2”</translation>
    </message>
</context>
<context>
    <name>Alert</name>
    <message>
        <source>Couldn’t complete that action</source>
        <translation>No se pudo completar esa acción</translation>
    </message>
</context>
<context>
    <name>BankSheets</name>
    <message>
        <source>Description shortened</source>
        <translation>Descripción abreviada</translation>
    </message>
    <message>
        <source>The statement file does not fit: a business holds at most %1 entries and documents.</source>
        <translation>El archivo del estado de cuenta no cabe: un negocio admite como máximo %1 anotaciones y documentos.</translation>
    </message>
    <message>
        <source>This transaction does not fit: a business holds at most %1 entries and documents.</source>
        <translation>Esta transacción no cabe: un negocio admite como máximo %1 anotaciones y documentos.</translation>
    </message>
    <message>
        <source>None of these %1 transactions fit: a business holds at most %2 entries and documents.</source>
        <translation>Ninguna de estas %1 transacciones cabe: un negocio admite como máximo %2 anotaciones y documentos.</translation>
    </message>
    <message>
        <source>Only %1 of these %2 transactions fit: a business holds at most %3 entries and documents.</source>
        <translation>Solo caben %1 de estas %2 transacciones: un negocio admite como máximo %3 anotaciones y documentos.</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Monto</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>One column, minus for debits</source>
        <translation>Una columna, con signo menos para los débitos</translation>
    </message>
    <message>
        <source>A debit and a credit column</source>
        <translation>Una columna de débitos y otra de créditos</translation>
    </message>
    <message>
        <source>Day-month-year</source>
        <translation>Día-mes-año</translation>
    </message>
    <message>
        <source>Month-day-year</source>
        <translation>Mes-día-año</translation>
    </message>
    <message>
        <source>Year-month-day</source>
        <translation>Año-mes-día</translation>
    </message>
    <message>
        <source>Full stop (1,234.56)</source>
        <translation>Punto (1,234.56)</translation>
    </message>
    <message>
        <source>Comma (1.234,56)</source>
        <translation>Coma (1.234,56)</translation>
    </message>
    <message>
        <source>The first row names the columns</source>
        <translation>La primera fila nombra las columnas</translation>
    </message>
    <message>
        <source>Date order</source>
        <translation>Orden de la fecha</translation>
    </message>
    <message>
        <source>Memo</source>
        <translation>Memo</translation>
    </message>
    <message>
        <source>Amounts</source>
        <translation>Montos</translation>
    </message>
    <message>
        <source>Debit</source>
        <translation>Débito</translation>
    </message>
    <message>
        <source>Credit</source>
        <translation>Crédito</translation>
    </message>
    <message>
        <source>Decimal mark</source>
        <translation>Separador decimal</translation>
    </message>
    <message>
        <source>Bank statement columns</source>
        <translation>Columnas del estado de cuenta</translation>
    </message>
    <message>
        <source>Check which column holds what in “%1”. The first transactions show how it will be read.</source>
        <translation>Revise qué contiene cada columna de “%1”. Las primeras transacciones muestran cómo se leerá.</translation>
    </message>
    <message>
        <source>Column %1</source>
        <translation>Columna %1</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <source>Check all</source>
        <translation>Marcar todas</translation>
    </message>
    <message>
        <source>Uncheck all</source>
        <translation>Desmarcar todas</translation>
    </message>
    <message>
        <source>Keep the statement file as a document</source>
        <translation>Guardar el archivo del estado de cuenta como documento</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Import bank statement</source>
        <translation>Importar estado de cuenta bancario</translation>
    </message>
    <message>
        <source>Checked transactions become income and expense entries. Duplicates and rows that cannot be entries start unchecked.</source>
        <translation>Las transacciones marcadas se convierten en anotaciones de ingresos y gastos. Las duplicadas y las filas que no pueden ser anotaciones empiezan sin marcar.</translation>
    </message>
    <message>
        <source>%1 of %2 will become entries</source>
        <translation>%1 de %2 se convertirán en anotaciones</translation>
    </message>
    <message>
        <source>Category remembered from an earlier import</source>
        <translation>Categoría recordada de una importación anterior</translation>
    </message>
    <message>
        <source>Possibly already entered: “%1”</source>
        <translation>Quizá ya anotada: “%1”</translation>
    </message>
    <message>
        <source>Set for checked rows</source>
        <translation>Aplicar a las marcadas</translation>
    </message>
    <message>
        <source>Category of checked rows</source>
        <translation>Categoría de las filas marcadas</translation>
    </message>
    <message>
        <source>The statement is kept as a verified document under “%1” for %2.</source>
        <translation>El estado de cuenta se guarda como documento verificado en “%1” de %2.</translation>
    </message>
</context>
<context>
    <name>BusinessArea</name>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Import bank statement…</source>
        <translation>Importar estado de cuenta…</translation>
    </message>
    <message>
        <source>New entry</source>
        <translation>Nueva anotación</translation>
    </message>
    <message>
        <source>Add files…</source>
        <translation>Agregar archivos…</translation>
    </message>
    <message>
        <source>Add files… (%1)</source>
        <translation>Agregar archivos… (%1)</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Descartar</translation>
    </message>
    <message>
        <source>Add your confirmed due dates. Yearly tasks create their next occurrence when completed. Check here for upcoming dates.</source>
        <translation>Agregue sus fechas de vencimiento confirmadas. Las tareas anuales crean la siguiente al completarse. Consulte aquí las próximas fechas.</translation>
    </message>
</context>
<context>
    <name>CheckSheet</name>
    <message>
        <source>No business uses this folder. It was left as it is.</source>
        <translation>Ningún negocio usa esta carpeta. Se dejó tal como está.</translation>
    </message>
    <message>
        <source>Library folder — folders no business uses</source>
        <translation>Carpeta de la biblioteca — carpetas que ningún negocio usa</translation>
    </message>
    <message>
        <source>This earlier version cannot be read: %1</source>
        <translation>No se puede leer esta versión anterior: %1</translation>
    </message>
</context>
<context>
    <name>Core</name>
    <message>
        <source>Unsupported file format. Export as a PDF or CSV first.</source>
        <translation>Formato de archivo no admitido. Expórtelo primero como PDF o CSV.</translation>
    </message>
    <message>
        <source>Quillbox keeps statements as PDF, CSV, OFX or QBO files; this one stays only in its folder.</source>
        <translation>Quillbox guarda los estados de cuenta como archivos PDF, CSV, OFX o QBO; este se queda solo en su carpeta.</translation>
    </message>
    <message>
        <source>Invalid or newer library. Your existing data has not been replaced.</source>
        <translation>Biblioteca no válida o más reciente. Sus datos existentes no se reemplazaron.</translation>
    </message>
    <message>
        <source>A file failed verification. Check the original or backup.</source>
        <translation>Un archivo no pasó la verificación. Revise el original o la copia de seguridad.</translation>
    </message>
    <message>
        <source>There is not enough memory to finish that action. Close other programs and try again.</source>
        <translation>No hay suficiente memoria para terminar esa acción. Cierre otros programas e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Choose a regular file, not an alias or folder.</source>
        <translation>Elija un archivo normal, no un alias ni una carpeta.</translation>
    </message>
    <message>
        <source>Choose a regular file, not a link or folder.</source>
        <translation>Elija un archivo normal, no un enlace ni una carpeta.</translation>
    </message>
    <message>
        <source>Could not %1 “%2”: %3.</source>
        <translation>No se pudo %1 “%2”: %3.</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Income</source>
        <translation>Ingreso</translation>
    </message>
    <message>
        <source>Expense</source>
        <translation>Gasto</translation>
    </message>
    <message>
        <source>Formation</source>
        <translation>Constitución</translation>
    </message>
    <message>
        <source>Tax IDs &amp; elections</source>
        <translation>Identificación tributaria y elecciones</translation>
    </message>
    <message>
        <source>Licenses &amp; insurance</source>
        <translation>Licencias y seguros</translation>
    </message>
    <message>
        <source>Bank statements</source>
        <translation>Estados de cuenta bancarios</translation>
    </message>
    <message>
        <source>Receipts</source>
        <translation>Recibos</translation>
    </message>
    <message>
        <source>Invoices</source>
        <translation>Facturas</translation>
    </message>
    <message>
        <source>Payroll</source>
        <translation>Nómina</translation>
    </message>
    <message>
        <source>Contractors</source>
        <translation>Contratistas</translation>
    </message>
    <message>
        <source>Returns &amp; payments</source>
        <translation>Declaraciones y pagos</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otro</translation>
    </message>
    <message>
        <source>Single-member LLC</source>
        <translation>LLC de un solo miembro</translation>
    </message>
    <message>
        <source>Multi-member LLC</source>
        <translation>LLC de varios miembros</translation>
    </message>
    <message>
        <source>Corporation</source>
        <translation>Corporación</translation>
    </message>
    <message>
        <source>Sole proprietorship</source>
        <translation>Empresa de un solo dueño</translation>
    </message>
    <message>
        <source>Partnership</source>
        <translation>Sociedad colectiva</translation>
    </message>
    <message>
        <source>Series LLC</source>
        <translation>LLC en serie</translation>
    </message>
    <message>
        <source>All categories</source>
        <translation>Todas las categorías</translation>
    </message>
    <message>
        <source>Permanent</source>
        <translation>Permanente</translation>
    </message>
    <message>
        <source>A text is not valid UTF-8, so nothing was saved.</source>
        <translation>Un texto no es UTF-8 válido, así que no se guardó nada.</translation>
    </message>
    <message>
        <source>A date is not a valid point in time, so nothing was saved.</source>
        <translation>Una fecha no es un momento válido, así que no se guardó nada.</translation>
    </message>
    <message>
        <source>save changes to</source>
        <translation>guardar los cambios en</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copiar</translation>
    </message>
    <message>
        <source>open</source>
        <translation>abrir</translation>
    </message>
    <message>
        <source>This entry has no stored copy to replace.</source>
        <translation>Esta anotación no tiene una copia guardada que reemplazar.</translation>
    </message>
    <message>
        <source>read</source>
        <translation>leer</translation>
    </message>
    <message>
        <source>This file is not the original: its SHA-256 differs.</source>
        <translation>Este archivo no es el original: su SHA-256 es distinto.</translation>
    </message>
    <message>
        <source>The business folder is a link or not a folder, so nothing was replaced.</source>
        <translation>La carpeta del negocio es un enlace o no es una carpeta, así que no se reemplazó nada.</translation>
    </message>
    <message>
        <source>replace</source>
        <translation>reemplazar</translation>
    </message>
    <message>
        <source>start</source>
        <translation>iniciar</translation>
    </message>
    <message>
        <source>hold</source>
        <translation>reservar</translation>
    </message>
    <message>
        <source>set the permissions of</source>
        <translation>establecer los permisos de</translation>
    </message>
    <message>
        <source>The library has grown too large to save. Your existing data has not been replaced.</source>
        <translation>La biblioteca creció demasiado para guardarla. Sus datos existentes no se reemplazaron.</translation>
    </message>
    <message>
        <source>Another Quillbox is using this library.</source>
        <translation>Otro Quillbox está usando esta biblioteca.</translation>
    </message>
    <message>
        <source>lock</source>
        <translation>bloquear</translation>
    </message>
    <message>
        <source>restore</source>
        <translation>restaurar</translation>
    </message>
    <message>
        <source>Copy does not match the imported file.</source>
        <translation>La copia no coincide con el archivo importado.</translation>
    </message>
    <message>
        <source>This file is not a bank statement Quillbox can read (OFX, QFX or CSV).</source>
        <translation>Este archivo no es un estado de cuenta bancario que Quillbox pueda leer (OFX, QFX o CSV).</translation>
    </message>
    <message>
        <source>This bank statement is larger than 64 MiB.</source>
        <translation>Este estado de cuenta bancario ocupa más de 64 MiB.</translation>
    </message>
    <message>
        <source>This bank statement holds no transactions.</source>
        <translation>Este estado de cuenta bancario no contiene transacciones.</translation>
    </message>
    <message>
        <source>This bank statement nests its elements more than 32 levels deep; nothing was read from it.</source>
        <translation>Este estado de cuenta bancario anida sus elementos a más de 32 niveles; no se leyó nada de él.</translation>
    </message>
    <message>
        <source>This bank statement’s markup is damaged; nothing was read from it.</source>
        <translation>El marcado de este estado de cuenta bancario está dañado; no se leyó nada de él.</translation>
    </message>
    <message>
        <source>This bank statement declares a document type or entities, which Quillbox does not read; nothing was read from it.</source>
        <translation>Este estado de cuenta bancario declara un tipo de documento o entidades, que Quillbox no lee; no se leyó nada de él.</translation>
    </message>
    <message>
        <source>This bank statement is written in a character set Quillbox cannot read; nothing was read from it.</source>
        <translation>Este estado de cuenta bancario está escrito en un juego de caracteres que Quillbox no puede leer; no se leyó nada de él.</translation>
    </message>
    <message>
        <source>This bank statement has too many rows and cells to read.</source>
        <translation>Este estado de cuenta bancario tiene demasiadas filas y celdas para leerlo.</translation>
    </message>
    <message>
        <source>This bank statement has a row of more than 256 columns.</source>
        <translation>Este estado de cuenta bancario tiene una fila de más de 256 columnas.</translation>
    </message>
    <message>
        <source>This folder is not a Quillbox tax packet or backup.</source>
        <translation>Esta carpeta no es un paquete tributario ni una copia de seguridad de Quillbox.</translation>
    </message>
    <message>
        <source>“Business.json” is larger than 1 GiB, so it was not verified.</source>
        <translation>“Business.json” ocupa más de 1 GiB, así que no se verificó.</translation>
    </message>
    <message>
        <source>create a folder in</source>
        <translation>crear una carpeta en</translation>
    </message>
    <message>
        <source>This backup’s “Business.json” is larger than 1 GiB, so it cannot be restored.</source>
        <translation>El “Business.json” de esta copia de seguridad ocupa más de 1 GiB, así que no se puede restaurar.</translation>
    </message>
    <message>
        <source>Choose a small Quillbox plan.</source>
        <translation>Elija un plan de Quillbox pequeño.</translation>
    </message>
    <message>
        <source>The plan format is unsupported.</source>
        <translation>El formato del plan no es compatible.</translation>
    </message>
    <message>
        <source>This bank statement took too long to read, so Quillbox stopped reading it.</source>
        <translation>Este estado de cuenta bancario tardaba demasiado en leerse, así que Quillbox dejó de leerlo.</translation>
    </message>
    <message>
        <source>Quillbox could not read this bank statement; nothing was imported.</source>
        <translation>Quillbox no pudo leer este estado de cuenta bancario; no se importó nada.</translation>
    </message>
    <message>
        <source>This bank statement needs more memory to read than Quillbox allows.</source>
        <translation>Este estado de cuenta bancario necesita más memoria para leerse de la que Quillbox permite.</translation>
    </message>
    <message>
        <source>“Documents” holds more than 99,999 files that are not listed, so the folder was not verified.</source>
        <translation>“Documents” contiene más de 99,999 archivos que no están en la lista, así que la carpeta no se verificó.</translation>
    </message>
    <message>
        <source>“Documents” is a link or not a folder, so nothing in it was opened.</source>
        <translation>“Documents” es un enlace o no es una carpeta, así que no se abrió nada de su contenido.</translation>
    </message>
    <message>
        <source>There is not enough memory to verify this folder.</source>
        <translation>No hay suficiente memoria para verificar esta carpeta.</translation>
    </message>
    <message>
        <source>The statement file does not fit: a business holds at most %1 entries and documents.</source>
        <translation>El archivo del estado de cuenta no cabe: un negocio admite como máximo %1 anotaciones y documentos.</translation>
    </message>
    <message>
        <source>This transaction does not fit: a business holds at most %1 entries and documents.</source>
        <translation>Esta transacción no cabe: un negocio admite como máximo %1 anotaciones y documentos.</translation>
    </message>
    <message>
        <source>None of these %1 transactions fit: a business holds at most %2 entries and documents.</source>
        <translation>Ninguna de estas %1 transacciones cabe: un negocio admite como máximo %2 anotaciones y documentos.</translation>
    </message>
    <message>
        <source>Only %1 of these %2 transactions fit: a business holds at most %3 entries and documents.</source>
        <translation>Solo caben %1 de estas %2 transacciones: un negocio admite como máximo %3 anotaciones y documentos.</translation>
    </message>
    <message>
        <source>Check the transactions to import, or keep the statement file.</source>
        <translation>Marque las transacciones que desea importar o guarde el archivo del estado de cuenta.</translation>
    </message>
    <message>
        <source>The bank statement changed after it was read. Import it again.</source>
        <translation>El estado de cuenta bancario cambió después de leerse. Impórtelo de nuevo.</translation>
    </message>
    <message>
        <source>Library unavailable.</source>
        <translation>La biblioteca no está disponible.</translation>
    </message>
    <message>
        <source>Wait for the current action to finish.</source>
        <translation>Espere a que termine la acción en curso.</translation>
    </message>
    <message>
        <source>Choose a business first.</source>
        <translation>Elija primero un negocio.</translation>
    </message>
    <message>
        <source>Opening was stopped.</source>
        <translation>Se detuvo la apertura.</translation>
    </message>
    <message>
        <source>Enter a business name.</source>
        <translation>Escriba el nombre del negocio.</translation>
    </message>
    <message>
        <source>Enter a task.</source>
        <translation>Escriba una tarea.</translation>
    </message>
    <message>
        <source>Give this entry a title.</source>
        <translation>Póngale un título a esta anotación.</translation>
    </message>
    <message>
        <source>Match the transaction date to the selected year.</source>
        <translation>Haga coincidir la fecha de la transacción con el año elegido.</translation>
    </message>
    <message>
        <source>Overview</source>
        <translation>Resumen</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Checklist</source>
        <translation>Lista de tareas</translation>
    </message>
    <message>
        <source>Tax packet</source>
        <translation>Paquete tributario</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Archivados</translation>
    </message>
    <message>
        <source>An unexpected error stopped that action.</source>
        <translation>Un error inesperado detuvo esa acción.</translation>
    </message>
    <message>
        <source>Already in Quillbox</source>
        <translation>Ya está en Quillbox</translation>
    </message>
    <message>
        <source>Twice in this file</source>
        <translation>Dos veces en este archivo</translation>
    </message>
    <message>
        <source>No date</source>
        <translation>Sin fecha</translation>
    </message>
    <message>
        <source>Date outside the years Quillbox handles</source>
        <translation>Fecha fuera de los años que Quillbox maneja</translation>
    </message>
    <message>
        <source>No amount</source>
        <translation>Sin monto</translation>
    </message>
    <message>
        <source>Amount is zero</source>
        <translation>El monto es cero</translation>
    </message>
    <message>
        <source>Amount over 10 digits</source>
        <translation>Monto de más de 10 dígitos</translation>
    </message>
    <message>
        <source>No description</source>
        <translation>Sin descripción</translation>
    </message>
    <message>
        <source>Amount is not a plain decimal number</source>
        <translation>El monto no es un número decimal simple</translation>
    </message>
    <message>
        <source>Date is not in the OFX date form</source>
        <translation>La fecha no tiene la forma de fecha de OFX</translation>
    </message>
    <message>
        <source>Date is not a real day</source>
        <translation>La fecha no es un día real</translation>
    </message>
    <message>
        <source>Date, amount, name or memo given twice</source>
        <translation>Fecha, monto, nombre o memo dados dos veces</translation>
    </message>
    <message>
        <source>More cells than the first row</source>
        <translation>Más celdas que la primera fila</translation>
    </message>
    <message>
        <source>“%1” is a link or a file, not a folder; nothing was copied into it.</source>
        <translation>“%1” es un enlace o un archivo, no una carpeta; no se copió nada en él.</translation>
    </message>
    <message>
        <source>A copy of %1 already exists in this business. Check all years and Archive. Nothing imported.</source>
        <translation>Ya existe una copia de %1 en este negocio. Revise todos los años y Archivados. No se importó nada.</translation>
    </message>
    <message>
        <source>Unsupported backup folder.</source>
        <translation>Carpeta de copia de seguridad no admitida.</translation>
    </message>
    <message>
        <source>Confirm local zoning and permits</source>
        <translation>Confirmar la zonificación y los permisos locales</translation>
    </message>
    <message>
        <source>Save formation or trade name records</source>
        <translation>Guardar los documentos de constitución o del nombre comercial</translation>
    </message>
    <message>
        <source>Record ownership and signing authority</source>
        <translation>Registrar la propiedad y la autoridad para firmar</translation>
    </message>
    <message>
        <source>Check EIN and state tax registrations</source>
        <translation>Revisar el EIN y los registros de impuestos estatales</translation>
    </message>
    <message>
        <source>Open separate business banking</source>
        <translation>Abrir cuentas bancarias separadas para el negocio</translation>
    </message>
    <message>
        <source>Verify licenses, insurance and renewals</source>
        <translation>Verificar licencias, seguros y renovaciones</translation>
    </message>
    <message>
        <source>Confirm annual filing dates with the state</source>
        <translation>Confirmar con el estado las fechas de presentación anual</translation>
    </message>
    <message>
        <source>Set tax deadlines with the preparer</source>
        <translation>Fijar los plazos de impuestos con el preparador</translation>
    </message>
    <message>
        <source>Keep the operating agreement and owner contributions</source>
        <translation>Guardar el acuerdo operativo y los aportes del dueño</translation>
    </message>
    <message>
        <source>Confirm tax classification and estimated payments</source>
        <translation>Confirmar la clasificación tributaria y los pagos estimados</translation>
    </message>
    <message>
        <source>Document ownership, contributions and voting rules</source>
        <translation>Documentar la propiedad, los aportes y las reglas de votación</translation>
    </message>
    <message>
        <source>Confirm allocations, K-1s and estimated payments</source>
        <translation>Confirmar las asignaciones, los K-1 y los pagos estimados</translation>
    </message>
    <message>
        <source>Keep bylaws, minutes and share ledger</source>
        <translation>Guardar los estatutos, las actas y el registro de acciones</translation>
    </message>
    <message>
        <source>Verify officer payroll and tax elections</source>
        <translation>Verificar la nómina de los directivos y las elecciones tributarias</translation>
    </message>
    <message>
        <source>Check assumed name and self-employment taxes</source>
        <translation>Revisar el nombre comercial y el impuesto sobre el trabajo por cuenta propia</translation>
    </message>
    <message>
        <source>Review payroll and contractor forms if applicable</source>
        <translation>Revisar los formularios de nómina y de contratistas, si corresponde</translation>
    </message>
    <message>
        <source>Review year-end records and due dates with preparer</source>
        <translation>Revisar con el preparador los registros de fin de año y las fechas de vencimiento</translation>
    </message>
    <message>
        <source>Save signed partnership terms and capital records</source>
        <translation>Guardar el acuerdo de sociedad firmado y los registros de capital</translation>
    </message>
    <message>
        <source>Verify designations and separate records for each series</source>
        <translation>Verificar las designaciones y los registros separados de cada serie</translation>
    </message>
    <message>
        <source>Reconcile statements and receipts</source>
        <translation>Conciliar los estados de cuenta y los recibos</translation>
    </message>
    <message>
        <source>The business folder is a link, so it was not checked.</source>
        <translation>La carpeta del negocio es un enlace, así que no se comprobó.</translation>
    </message>
    <message>
        <source>The business folder is not a folder, so it was not checked.</source>
        <translation>La carpeta del negocio no es una carpeta, así que no se comprobó.</translation>
    </message>
    <message>
        <source>Is a named pipe</source>
        <translation>Es una tubería con nombre</translation>
    </message>
    <message>
        <source>Is a device</source>
        <translation>Es un dispositivo</translation>
    </message>
    <message>
        <source>Is a socket</source>
        <translation>Es un socket</translation>
    </message>
    <message>
        <source>Is not a regular file</source>
        <translation>No es un archivo normal</translation>
    </message>
    <message>
        <source>This bank statement ends early, before its first transaction; nothing was read from it.</source>
        <translation>Este estado de cuenta bancario termina antes de tiempo, antes de su primera transacción; no se leyó nada de él.</translation>
    </message>
    <message>
        <source>This name is not inside “Documents”, so it was not opened.</source>
        <translation>Este nombre no está dentro de “Documents”, así que no se abrió.</translation>
    </message>
    <message>
        <source>This is a link, so it was not opened.</source>
        <translation>Es un enlace, así que no se abrió.</translation>
    </message>
    <message>
        <source>This is not a regular file, so it was not read.</source>
        <translation>No es un archivo normal, así que no se leyó.</translation>
    </message>
    <message>
        <source>Possibly already entered</source>
        <translation>Quizá ya anotada</translation>
    </message>
    <message>
        <source>Could not open the library. %1 Your existing files were left untouched.</source>
        <translation>No se pudo abrir la biblioteca. %1 Sus archivos existentes no se tocaron.</translation>
    </message>
    <message>
        <source>This entry is no longer there.</source>
        <translation>Esta anotación ya no existe.</translation>
    </message>
    <message>
        <source>This entry has a document already; it takes only one.</source>
        <translation>Esta anotación ya tiene un documento; solo admite uno.</translation>
    </message>
    <message>
        <source>The stored copies of this business are missing, so it cannot be restored.</source>
        <translation>Faltan las copias guardadas de este negocio, así que no se puede restaurar.</translation>
    </message>
    <message>
        <source> (restored)</source>
        <translation> (restaurado)</translation>
    </message>
</context>
<context>
    <name>Desk</name>
    <message>
        <source>Reading bank statement</source>
        <translation>Leyendo el estado de cuenta bancario</translation>
    </message>
    <message>
        <source>This statement is already kept as a document.</source>
        <translation>Este estado de cuenta ya está guardado como documento.</translation>
    </message>
    <message>
        <source>Importing bank statement</source>
        <translation>Importando el estado de cuenta bancario</translation>
    </message>
    <message numerus="yes">
        <source>Saved %n entries from the bank statement.</source>
        <translation>
            <numerusform>Se guardó %n anotación del estado de cuenta bancario.</numerusform>
            <numerusform>Se guardaron %n anotaciones del estado de cuenta bancario.</numerusform>
        </translation>
    </message>
    <message>
        <source> The statement is kept as a verified copy.</source>
        <translation> El estado de cuenta se guarda como copia verificada.</translation>
    </message>
    <message>
        <source>Import this snapshot once in your preferred calendar. Calendar services may sync task names. Later changes in Quillbox remain local.</source>
        <translation>Importe esta instantánea una sola vez en su calendario preferido. Los servicios de calendario pueden sincronizar los nombres de las tareas. Los cambios posteriores en Quillbox se quedan en esta computadora.</translation>
    </message>
    <message>
        <source>Calendar file saved. Open it to choose a calendar.</source>
        <translation>Se guardó el archivo de calendario. Ábralo para elegir un calendario.</translation>
    </message>
    <message>
        <source>Saving</source>
        <translation>Guardando</translation>
    </message>
    <message>
        <source>Opening the library</source>
        <translation>Abriendo la biblioteca</translation>
    </message>
    <message>
        <source>Checking the document</source>
        <translation>Comprobando el documento</translation>
    </message>
    <message>
        <source>Importing files</source>
        <translation>Importando archivos</translation>
    </message>
    <message>
        <source>Entry saved.</source>
        <translation>Se guardó la anotación.</translation>
    </message>
    <message numerus="yes">
        <source>Saved %n verified copies. Your originals are unchanged.</source>
        <translation>
            <numerusform>Se guardó %n copia verificada. Su original no cambió.</numerusform>
            <numerusform>Se guardaron %n copias verificadas. Sus originales no cambiaron.</numerusform>
        </translation>
    </message>
    <message>
        <source>Restoring a backup</source>
        <translation>Restaurando una copia de seguridad</translation>
    </message>
    <message>
        <source>Backup verified and restored as a separate business.</source>
        <translation>Copia de seguridad verificada y restaurada como un negocio aparte.</translation>
    </message>
    <message>
        <source>Exporting the tax packet</source>
        <translation>Exportando el paquete tributario</translation>
    </message>
    <message>
        <source>Exporting the backup</source>
        <translation>Exportando la copia de seguridad</translation>
    </message>
    <message>
        <source>Saved %1.</source>
        <translation>Se guardó %1.</translation>
    </message>
    <message>
        <source>Checking the library</source>
        <translation>Comprobando la biblioteca</translation>
    </message>
    <message>
        <source>Replacing a copy</source>
        <translation>Reemplazando una copia</translation>
    </message>
    <message>
        <source>Verifying the folder</source>
        <translation>Verificando la carpeta</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>Vencida</translation>
    </message>
    <message numerus="yes">
        <source>%1: %n last year, none this year</source>
        <translation>
            <numerusform>%1: %n el año pasado, ninguno este año</numerusform>
            <numerusform>%1: %n el año pasado, ninguno este año</numerusform>
        </translation>
    </message>
    <message>
        <source>Enter an amount like %1.</source>
        <translation>Escriba un monto como %1.</translation>
    </message>
    <message>
        <source>Choose a bank statement</source>
        <translation>Elija un estado de cuenta bancario</translation>
    </message>
    <message>
        <source>Bank statements (*.ofx *.qfx *.csv)</source>
        <translation>Estados de cuenta bancarios (*.ofx *.qfx *.csv)</translation>
    </message>
    <message>
        <source>Save upcoming dates for Calendar</source>
        <translation>Guardar las próximas fechas para Calendario</translation>
    </message>
    <message>
        <source>Choose a document for “%1”</source>
        <translation>Elija un documento para “%1”</translation>
    </message>
    <message>
        <source>This entry is no longer there.</source>
        <translation>Esta anotación ya no existe.</translation>
    </message>
    <message>
        <source>This entry has a document already; it takes only one.</source>
        <translation>Esta anotación ya tiene un documento; admite solo uno.</translation>
    </message>
    <message>
        <source>Attaching document</source>
        <translation>Adjuntando el documento</translation>
    </message>
    <message>
        <source>“%1” now has its verified copy of “%2”. Your original is unchanged.</source>
        <translation>“%1” ya tiene su copia verificada de “%2”. Su original no cambió.</translation>
    </message>
    <message>
        <source>Add files to %1</source>
        <translation>Agregar archivos a %1</translation>
    </message>
    <message>
        <source>Open a starter plan</source>
        <translation>Abrir un plan inicial</translation>
    </message>
    <message>
        <source>Starter plans (*.quillboxplan)</source>
        <translation>Planes iniciales (*.quillboxplan)</translation>
    </message>
    <message>
        <source>Choose a backup folder to restore</source>
        <translation>Elija una carpeta de copia de seguridad para restaurar</translation>
    </message>
    <message>
        <source>Choose where to save the tax packet</source>
        <translation>Elija dónde guardar el paquete tributario</translation>
    </message>
    <message>
        <source>Choose where to save the backup</source>
        <translation>Elija dónde guardar la copia de seguridad</translation>
    </message>
    <message>
        <source>Choose the original of “%1”</source>
        <translation>Elija el original de “%1”</translation>
    </message>
    <message>
        <source>Choose an exported folder to verify</source>
        <translation>Elija una carpeta exportada para verificar</translation>
    </message>
    <message>
        <source>Summary %1</source>
        <translation>Resumen %1</translation>
    </message>
    <message>
        <source>Save the summary as PDF</source>
        <translation>Guardar el resumen como PDF</translation>
    </message>
    <message>
        <source>The year’s figures, entries, tasks and what is missing, as pages to print or to send.</source>
        <translation>Las cifras del año, las anotaciones, las tareas y lo que falta, en páginas para imprimir o enviar.</translation>
    </message>
    <message>
        <source>Saving the summary</source>
        <translation>Guardando el resumen</translation>
    </message>
</context>
<context>
    <name>ExportSheet</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Choose folder…</source>
        <translation>Elegir carpeta…</translation>
    </message>
    <message>
        <source>Exports are readable files. Choose a private folder outside cloud sync. No email will be sent.</source>
        <translation>Lo exportado son archivos legibles. Elija una carpeta privada fuera de la sincronización en la nube. No se enviará ningún correo electrónico.</translation>
    </message>
    <message>
        <source>Back up %1</source>
        <translation>Copia de seguridad de %1</translation>
    </message>
    <message>
        <source>All years, tasks, notes and archived documents for this business will be copied.</source>
        <translation>Se copiarán todos los años, tareas, notas y documentos archivados de este negocio.</translation>
    </message>
    <message>
        <source>Export %1 tax packet</source>
        <translation>Exportar el paquete tributario de %1</translation>
    </message>
    <message>
        <source>Only active records for this year and permanent entries for %1 will be copied.</source>
        <translation>Solo se copiarán los registros activos de este año y los permanentes de %1.</translation>
    </message>
</context>
<context>
    <name>FirmSheet</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Business name</source>
        <translation>Nombre del negocio</translation>
    </message>
    <message>
        <source>Structure</source>
        <translation>Estructura</translation>
    </message>
    <message>
        <source>City and state (optional)</source>
        <translation>Ciudad y estado (opcional)</translation>
    </message>
    <message>
        <source>Edit business</source>
        <translation>Editar negocio</translation>
    </message>
    <message>
        <source>Add a business</source>
        <translation>Agregar un negocio</translation>
    </message>
    <message>
        <source>Use a name you’ll recognize. No tax ID needed.</source>
        <translation>Use un nombre que reconozca. No hace falta el número de identificación tributaria.</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Quillbox Help</source>
        <translation>Ayuda de Quillbox</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>Restore Version of %1</source>
        <translation>Restaurar versión del %1</translation>
    </message>
    <message>
        <source>Business Settings</source>
        <translation>Ajustes del negocio</translation>
    </message>
    <message>
        <source>Import “%1”</source>
        <translation>Importar “%1”</translation>
    </message>
    <message numerus="yes">
        <source>Import of %n Files</source>
        <translation>
            <numerusform>Importación de %n archivo</numerusform>
            <numerusform>Importación de %n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>New Entry “%1”</source>
        <translation>Nueva anotación “%1”</translation>
    </message>
    <message numerus="yes">
        <source>New Entries (%n)</source>
        <translation>
            <numerusform>Nueva anotación (%n)</numerusform>
            <numerusform>Nuevas anotaciones (%n)</numerusform>
        </translation>
    </message>
    <message>
        <source>Remove “%1”</source>
        <translation>Quitar “%1”</translation>
    </message>
    <message numerus="yes">
        <source>Remove %n Entries</source>
        <translation>
            <numerusform>Quitar %n anotación</numerusform>
            <numerusform>Quitar %n anotaciones</numerusform>
        </translation>
    </message>
    <message>
        <source>Archive “%1”</source>
        <translation>Archivar “%1”</translation>
    </message>
    <message>
        <source>Restore “%1”</source>
        <translation>Restaurar “%1”</translation>
    </message>
    <message>
        <source>Edit “%1”</source>
        <translation>Editar “%1”</translation>
    </message>
    <message numerus="yes">
        <source>Change of %n Entries</source>
        <translation>
            <numerusform>Cambio de %n anotación</numerusform>
            <numerusform>Cambio de %n anotaciones</numerusform>
        </translation>
    </message>
    <message>
        <source>Check Off “%1”</source>
        <translation>Marcar “%1”</translation>
    </message>
    <message>
        <source>Uncheck “%1”</source>
        <translation>Desmarcar “%1”</translation>
    </message>
    <message>
        <source>Remove Task “%1”</source>
        <translation>Quitar tarea “%1”</translation>
    </message>
    <message>
        <source>Add Task “%1”</source>
        <translation>Agregar tarea “%1”</translation>
    </message>
    <message>
        <source>Edit Task “%1”</source>
        <translation>Editar tarea “%1”</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Cambio</translation>
    </message>
    <message>
        <source>Bank Import “%1”</source>
        <translation>Importar estado de cuenta “%1”</translation>
    </message>
    <message>
        <source>Restore Backup “%1”</source>
        <translation>Restaurar copia de seguridad “%1”</translation>
    </message>
    <message>
        <source>New Business “%1”</source>
        <translation>Nuevo negocio “%1”</translation>
    </message>
    <message>
        <source>Cannot undo %1: %2 This step was skipped.</source>
        <translation>No se puede deshacer %1: %2 Se omitió este paso.</translation>
    </message>
    <message>
        <source>Cannot redo %1: %2 This step was skipped.</source>
        <translation>No se puede rehacer %1: %2 Se omitió este paso.</translation>
    </message>
    <message>
        <source>the library is no longer as this step left it.</source>
        <translation>la biblioteca ya no está como la dejó este paso.</translation>
    </message>
    <message>
        <source>the stored copy of “%1” is missing.</source>
        <translation>falta la copia guardada de “%1”.</translation>
    </message>
</context>
<context>
    <name>IntegritySheets</name>
    <message numerus="yes">
        <source>All %n copies verified.</source>
        <translation>
            <numerusform>Se verificó la copia.</numerusform>
            <numerusform>Se verificaron las %n copias.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %n copies verified.</source>
        <translation>
            <numerusform>Se verificaron %1 de %n copia.</numerusform>
            <numerusform>Se verificaron %1 de %n copias.</numerusform>
        </translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Falta</translation>
    </message>
    <message>
        <source>Changed since import</source>
        <translation>Cambió desde que se importó</translation>
    </message>
    <message>
        <source>Not readable: %1.</source>
        <translation>No se puede leer: %1.</translation>
    </message>
    <message>
        <source>Not a regular file</source>
        <translation>No es un archivo normal</translation>
    </message>
    <message>
        <source>Not part of any entry</source>
        <translation>No forma parte de ninguna anotación</translation>
    </message>
    <message>
        <source>Problems</source>
        <translation>Problemas</translation>
    </message>
    <message>
        <source>Documents</source>
        <translation>Documentos</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Replace from original…</source>
        <translation>Reponer desde el original…</translation>
    </message>
    <message>
        <source>Show in file manager</source>
        <translation>Mostrar en la carpeta</translation>
    </message>
    <message>
        <source>Library check</source>
        <translation>Comprobación de la biblioteca</translation>
    </message>
    <message>
        <source>Verified</source>
        <translation>Verificado</translation>
    </message>
    <message>
        <source>Differs: its SHA-256 is not the one listed</source>
        <translation>Es distinto: su SHA-256 no es el de la lista</translation>
    </message>
    <message>
        <source>Extra: “Index.csv” does not list it</source>
        <translation>Sobra: “Index.csv” no lo incluye</translation>
    </message>
    <message>
        <source>Extra: “Business.json” does not list it</source>
        <translation>Sobra: “Business.json” no lo incluye</translation>
    </message>
    <message>
        <source>Verify an exported folder</source>
        <translation>Verificar una carpeta exportada</translation>
    </message>
    <message>
        <source>Tax packet</source>
        <translation>Paquete tributario</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Copia de seguridad</translation>
    </message>
    <message numerus="yes">
        <source>%1: all %n documents verified.</source>
        <translation>
            <numerusform>%1: se verificó el documento.</numerusform>
            <numerusform>%1: se verificaron los %n documentos.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2 verified, %3 differ, %4 missing, %5 not verified.</source>
        <translation>%1: %2 verificados, %3 distintos, %4 faltan, %5 sin verificar.</translation>
    </message>
    <message numerus="yes">
        <source> %n extra files.</source>
        <translation>
            <numerusform> %n archivo de más.</numerusform>
            <numerusform> %n archivos de más.</numerusform>
        </translation>
    </message>
    <message>
        <source>No stored copies.</source>
        <translation>No hay copias guardadas.</translation>
    </message>
</context>
<context>
    <name>Menus</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>Add a business…</source>
        <translation>Agregar un negocio…</translation>
    </message>
    <message>
        <source>Open a starter plan…</source>
        <translation>Abrir un plan inicial…</translation>
    </message>
    <message>
        <source>Add files…</source>
        <translation>Agregar archivos…</translation>
    </message>
    <message>
        <source>Import bank statement…</source>
        <translation>Importar estado de cuenta bancario…</translation>
    </message>
    <message>
        <source>Export tax packet…</source>
        <translation>Exportar paquete tributario…</translation>
    </message>
    <message>
        <source>Back up this business…</source>
        <translation>Hacer una copia de seguridad de este negocio…</translation>
    </message>
    <message>
        <source>Restore backup…</source>
        <translation>Restaurar copia de seguridad…</translation>
    </message>
    <message>
        <source>Save upcoming dates for Calendar…</source>
        <translation>Guardar las próximas fechas para Calendario…</translation>
    </message>
    <message>
        <source>Check library…</source>
        <translation>Comprobar la biblioteca…</translation>
    </message>
    <message>
        <source>Verify an exported folder…</source>
        <translation>Verificar una carpeta exportada…</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Editar</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>&amp;Go</source>
        <translation>&amp;Ir</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Ay&amp;uda</translation>
    </message>
    <message>
        <source>Quillbox Help</source>
        <translation>Ayuda de Quillbox</translation>
    </message>
    <message>
        <source>About Quillbox</source>
        <translation>Acerca de Quillbox</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Print summary…</source>
        <translation>Imprimir resumen…</translation>
    </message>
    <message>
        <source>Save summary as PDF…</source>
        <translation>Guardar resumen como PDF…</translation>
    </message>
    <message>
        <source>Earlier versions…</source>
        <translation>Versiones anteriores…</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>Deshacer %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>Rehacer %1</translation>
    </message>
</context>
<context>
    <name>Missing</name>
    <message>
        <source>No document</source>
        <translation>Sin documento</translation>
    </message>
    <message>
        <source>Bank line without a receipt</source>
        <translation>Movimiento bancario sin recibo</translation>
    </message>
</context>
<context>
    <name>MissingCard</name>
    <message>
        <source>Nothing missing that Quillbox can see.</source>
        <translation>No falta nada que Quillbox pueda ver.</translation>
    </message>
    <message>
        <source>Before you send this packet</source>
        <translation>Antes de enviar este paquete</translation>
    </message>
    <message numerus="yes">
        <source>And %n more.</source>
        <translation>
            <numerusform>Y %n más.</numerusform>
            <numerusform>Y %n más.</numerusform>
        </translation>
    </message>
    <message>
        <source>Attach document…</source>
        <translation>Adjuntar documento…</translation>
    </message>
</context>
<context>
    <name>MonthChart</name>
    <message>
        <source>%1: income %2, expenses %3, net %4</source>
        <translation>%1: ingresos %2, gastos %3, neto %4</translation>
    </message>
    <message>
        <source>By month, %1</source>
        <translation>Por mes, %1</translation>
    </message>
</context>
<context>
    <name>Overview</name>
    <message>
        <source>Back up this business…</source>
        <translation>Hacer una copia de seguridad de este negocio…</translation>
    </message>
    <message>
        <source>Keep a second copy on a private, encrypted drive. There’s no automatic cloud backup.</source>
        <translation>Guarde una segunda copia en una unidad privada y cifrada. No hay copia de seguridad automática en la nube.</translation>
    </message>
    <message>
        <source>Net</source>
        <translation>Neto</translation>
    </message>
    <message>
        <source>Net in %1</source>
        <translation>Neto de %1</translation>
    </message>
</context>
<context>
    <name>PacketCard</name>
    <message>
        <source>Export tax packet…</source>
        <translation>Exportar paquete tributario…</translation>
    </message>
    <message>
        <source>What’s in the packet</source>
        <translation>Qué contiene el paquete</translation>
    </message>
    <message>
        <source>Review missing statements, payroll, owner contributions, loan balances and prior returns with your preparer. Amounts are entered manually. This does not calculate or file a tax return.</source>
        <translation>Revise con su preparador de impuestos los estados de cuenta que falten, la nómina, los aportes del dueño, los saldos de préstamos y las declaraciones anteriores. Los montos se anotan a mano. Esto no calcula ni presenta una declaración de impuestos.</translation>
    </message>
    <message>
        <source>Review entries</source>
        <translation>Revisar anotaciones</translation>
    </message>
    <message>
        <source>A summary, a spreadsheet-compatible index and copies of every active document for %1, including permanent records. Entries and notes are included. Archived files and other businesses stay out.</source>
        <translation>Un resumen, un índice compatible con hojas de cálculo y copias de cada documento activo de %1, incluidos los registros permanentes. Se incluyen las anotaciones y las notas. Los archivos archivados y los demás negocios quedan fuera.</translation>
    </message>
    <message>
        <source>Print summary…</source>
        <translation>Imprimir resumen…</translation>
    </message>
    <message>
        <source>Save summary as PDF…</source>
        <translation>Guardar resumen como PDF…</translation>
    </message>
</context>
<context>
    <name>Presence</name>
    <message>
        <source>Quillbox is already running but did not answer within 5 seconds.</source>
        <translation>Quillbox ya se está ejecutando, pero no respondió en 5 segundos.</translation>
    </message>
    <message>
        <source>Quillbox is already running but could not be reached: %1</source>
        <translation>Quillbox ya se está ejecutando, pero no se pudo comunicar con él: %1</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>This document could not be shown.</source>
        <translation>No se pudo mostrar este documento.</translation>
    </message>
</context>
<context>
    <name>PreviewSheet</name>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
</context>
<context>
    <name>ProgressSheet</name>
    <message numerus="yes">
        <source>About %n seconds left</source>
        <translation>
            <numerusform>Queda alrededor de %n segundo</numerusform>
            <numerusform>Quedan alrededor de %n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>About a minute left</source>
        <translation>Queda alrededor de un minuto</translation>
    </message>
    <message numerus="yes">
        <source>About %n minutes left</source>
        <translation>
            <numerusform>Queda alrededor de %n minuto</numerusform>
            <numerusform>Quedan alrededor de %n minutos</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>File %1 of %2</source>
        <translation>Archivo %1 de %2</translation>
    </message>
    <message>
        <source>Finishing…</source>
        <translation>Terminando…</translation>
    </message>
    <message>
        <source>Stopping…</source>
        <translation>Deteniendo…</translation>
    </message>
</context>
<context>
    <name>QtPlatform</name>
    <message>
        <source>Select folder</source>
        <translation>Seleccionar carpeta</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Elegir</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
</context>
<context>
    <name>RecordDelegate</name>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Archive</source>
        <translation>Archivar</translation>
    </message>
</context>
<context>
    <name>RecordSheet</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Treatment</source>
        <translation>Tratamiento</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Año</translation>
    </message>
    <message>
        <source>Amount (USD)</source>
        <translation>Monto (USD)</translation>
    </message>
    <message>
        <source>Transaction date</source>
        <translation>Fecha de la transacción</translation>
    </message>
    <message>
        <source>Notes (included in exports)</source>
        <translation>Notas (se incluyen en lo exportado)</translation>
    </message>
    <message>
        <source>Edit entry</source>
        <translation>Editar anotación</translation>
    </message>
    <message>
        <source>Save to %1</source>
        <translation>Guardar en %1</translation>
    </message>
    <message>
        <source>Each file keeps its name as its title.</source>
        <translation>Cada archivo conserva su nombre como título.</translation>
    </message>
    <message>
        <source>Choose Permanent for records that belong in every tax year.</source>
        <translation>Elija Permanente para los registros que corresponden a todos los años tributarios.</translation>
    </message>
    <message>
        <source>Attach document…</source>
        <translation>Adjuntar documento…</translation>
    </message>
    <message>
        <source>From the statement “%1”</source>
        <translation>Del estado de cuenta “%1”</translation>
    </message>
</context>
<context>
    <name>RecordsView</name>
    <message>
        <source>Find a document, entry or note</source>
        <translation>Buscar un documento, una anotación o una nota</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>All years</source>
        <translation>Todos los años</translation>
    </message>
    <message>
        <source>No entries here. Add a file or change the filters.</source>
        <translation>No hay anotaciones aquí. Agregue un archivo o cambie los filtros.</translation>
    </message>
    <message>
        <source>Entries</source>
        <translation>Anotaciones</translation>
    </message>
    <message>
        <source>Reading documents… %1 of %2</source>
        <translation>Leyendo documentos… %1 de %2</translation>
    </message>
</context>
<context>
    <name>SheetWidgets</name>
    <message>
        <source>Enter a date like %1.</source>
        <translation>Escriba una fecha como %1.</translation>
    </message>
</context>
<context>
    <name>Sidebar</name>
    <message>
        <source>Business</source>
        <translation>Negocio</translation>
    </message>
    <message>
        <source>Business settings</source>
        <translation>Ajustes del negocio</translation>
    </message>
    <message>
        <source>Edit business</source>
        <translation>Editar negocio</translation>
    </message>
    <message>
        <source>Add a business</source>
        <translation>Agregar un negocio</translation>
    </message>
    <message>
        <source>Open a starter plan…</source>
        <translation>Abrir un plan inicial…</translation>
    </message>
    <message>
        <source>Back up this business…</source>
        <translation>Hacer una copia de seguridad de este negocio…</translation>
    </message>
    <message>
        <source>Restore as new business…</source>
        <translation>Restaurar como negocio nuevo…</translation>
    </message>
    <message>
        <source>Check library…</source>
        <translation>Comprobar la biblioteca…</translation>
    </message>
    <message>
        <source>Stored on this computer</source>
        <translation>Guardado en esta computadora</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
</context>
<context>
    <name>StartScreen</name>
    <message>
        <source>Your business, on this computer</source>
        <translation>Su negocio, en esta computadora</translation>
    </message>
    <message>
        <source>Keep the records you need throughout the year. Start with a business name, then add documents and dates as you go.</source>
        <translation>Guarde los registros que necesita durante todo el año. Empiece con el nombre del negocio y luego agregue documentos y fechas sobre la marcha.</translation>
    </message>
    <message>
        <source>Add a business</source>
        <translation>Agregar un negocio</translation>
    </message>
    <message>
        <source>Open a starter plan…</source>
        <translation>Abrir un plan inicial…</translation>
    </message>
    <message>
        <source>Restore backup…</source>
        <translation>Restaurar copia de seguridad…</translation>
    </message>
    <message>
        <source>No sign-in or server. Files stay in this user’s local library on this computer.</source>
        <translation>Sin inicio de sesión ni servidor. Los archivos se quedan en la biblioteca local de este usuario, en esta computadora.</translation>
    </message>
    <message>
        <source>Use a private user account and full-disk encryption. Back up each business regularly. Quillbox does not file returns or send documents.</source>
        <translation>Use una cuenta de usuario privada y cifrado de disco completo. Haga copias de seguridad de cada negocio con regularidad. Quillbox no presenta declaraciones ni envía documentos.</translation>
    </message>
    <message>
        <source>Show library folder</source>
        <translation>Mostrar carpeta de la biblioteca</translation>
    </message>
    <message>
        <source>Quillbox Help</source>
        <translation>Ayuda de Quillbox</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>Summary</name>
    <message>
        <source>Entries</source>
        <translation>Anotaciones</translation>
    </message>
    <message>
        <source>Income entered</source>
        <translation>Ingresos anotados</translation>
    </message>
    <message>
        <source>Expenses entered</source>
        <translation>Gastos anotados</translation>
    </message>
</context>
<context>
    <name>SummaryDocument</name>
    <message>
        <source>Summary %1</source>
        <translation>Resumen %1</translation>
    </message>
    <message>
        <source>Print summary</source>
        <translation>Imprimir resumen</translation>
    </message>
    <message>
        <source>Printing the summary</source>
        <translation>Imprimiendo el resumen</translation>
    </message>
    <message>
        <source>%1 · Tax year %2 · Made %3</source>
        <translation>%1 · Año tributario %2 · Generado el %3</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Página %1 de %2</translation>
    </message>
    <message>
        <source>No date</source>
        <translation>Sin fecha</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Treatment</source>
        <translation>Tratamiento</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Monto</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>Summary of tax year %1, made %2</source>
        <translation>Resumen del año tributario %1, generado el %2</translation>
    </message>
    <message>
        <source>Totals</source>
        <translation>Totales</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Cambio</translation>
    </message>
    <message>
        <source>Income</source>
        <translation>Ingresos</translation>
    </message>
    <message>
        <source>Expenses</source>
        <translation>Gastos</translation>
    </message>
    <message>
        <source>Net</source>
        <translation>Neto</translation>
    </message>
    <message>
        <source>By category</source>
        <translation>Por categoría</translation>
    </message>
    <message>
        <source>No income or expenses in %1 or %2.</source>
        <translation>No hay ingresos ni gastos en %1 ni en %2.</translation>
    </message>
    <message>
        <source>By month</source>
        <translation>Por mes</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mes</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Entries</source>
        <translation>Anotaciones</translation>
    </message>
    <message>
        <source>No entries for %1.</source>
        <translation>No hay anotaciones de %1.</translation>
    </message>
    <message>
        <source>No document</source>
        <translation>Sin documento</translation>
    </message>
    <message>
        <source>Open tasks</source>
        <translation>Tareas pendientes</translation>
    </message>
    <message>
        <source>No open tasks.</source>
        <translation>No hay tareas pendientes.</translation>
    </message>
    <message>
        <source>Task</source>
        <translation>Tarea</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Vence</translation>
    </message>
    <message>
        <source>No due date</source>
        <translation>Sin fecha de vencimiento</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>Vencida</translation>
    </message>
    <message>
        <source>What’s missing</source>
        <translation>Qué falta</translation>
    </message>
    <message>
        <source>Nothing is missing, as far as the records show.</source>
        <translation>No falta nada, según los registros.</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Concepto</translation>
    </message>
    <message>
        <source>The summary could not be printed: the printer did not accept it.</source>
        <translation>No se pudo imprimir el resumen: la impresora no lo aceptó.</translation>
    </message>
    <message>
        <source>Summary of tax year %1</source>
        <translation>Resumen del año tributario %1</translation>
    </message>
</context>
<context>
    <name>TaskDelegate</name>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
</context>
<context>
    <name>TaskPanel</name>
    <message>
        <source>Reappears next year when checked off</source>
        <translation>Vuelve a aparecer el próximo año al marcarla</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Remove task</source>
        <translation>Quitar tarea</translation>
    </message>
    <message>
        <source>Toggle %1</source>
        <translation>Marcar o desmarcar %1</translation>
    </message>
    <message>
        <source>Up next</source>
        <translation>Próximas</translation>
    </message>
    <message>
        <source>Business tasks</source>
        <translation>Tareas del negocio</translation>
    </message>
    <message>
        <source>See all</source>
        <translation>Ver todas</translation>
    </message>
    <message>
        <source>Add task</source>
        <translation>Agregar tarea</translation>
    </message>
    <message>
        <source>No outstanding tasks. Check for new deadlines when things change.</source>
        <translation>No hay tareas pendientes. Busque nuevos plazos cuando algo cambie.</translation>
    </message>
    <message>
        <source>Save upcoming dates for Calendar…</source>
        <translation>Guardar las próximas fechas para Calendario…</translation>
    </message>
    <message>
        <source>Undo removal of %1</source>
        <translation>Deshacer la eliminación de %1</translation>
    </message>
</context>
<context>
    <name>TaskSheet</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Set a due date</source>
        <translation>Fijar fecha de vencimiento</translation>
    </message>
    <message>
        <source>Repeat annually when completed</source>
        <translation>Repetir cada año al marcarla</translation>
    </message>
    <message>
        <source>Task name</source>
        <translation>Nombre de la tarea</translation>
    </message>
    <message>
        <source>Due</source>
        <translation>Vence</translation>
    </message>
    <message>
        <source>Task details</source>
        <translation>Detalles de la tarea</translation>
    </message>
    <message>
        <source>Use an official notice or a confirmed date.</source>
        <translation>Use un aviso oficial o una fecha confirmada.</translation>
    </message>
</context>
<context>
    <name>Versions</name>
    <message>
        <source>The stored copy of “%1” that this version names is missing, so the version was not restored.</source>
        <translation>Falta la copia guardada de “%1” que figura en esta versión, así que la versión no se restauró.</translation>
    </message>
    <message>
        <source>The library is as it was on %1.</source>
        <translation>La biblioteca está como estaba el %1.</translation>
    </message>
    <message>
        <source>“%1” is back as a separate business.</source>
        <translation>“%1” volvió como un negocio aparte.</translation>
    </message>
    <message>
        <source>Reading the earlier version</source>
        <translation>Leyendo la versión anterior</translation>
    </message>
    <message>
        <source>Restoring a business</source>
        <translation>Restaurando un negocio</translation>
    </message>
</context>
<context>
    <name>VersionsSheet</name>
    <message>
        <source>new business</source>
        <translation>negocio nuevo</translation>
    </message>
    <message>
        <source>business removed</source>
        <translation>negocio quitado</translation>
    </message>
    <message>
        <source>business settings changed</source>
        <translation>ajustes del negocio cambiados</translation>
    </message>
    <message numerus="yes">
        <source>%n entries added</source>
        <translation>
            <numerusform>%n anotación agregada</numerusform>
            <numerusform>%n anotaciones agregadas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries changed</source>
        <translation>
            <numerusform>%n anotación cambiada</numerusform>
            <numerusform>%n anotaciones cambiadas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entries removed</source>
        <translation>
            <numerusform>%n anotación quitada</numerusform>
            <numerusform>%n anotaciones quitadas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n tasks added</source>
        <translation>
            <numerusform>%n tarea agregada</numerusform>
            <numerusform>%n tareas agregadas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n tasks changed</source>
        <translation>
            <numerusform>%n tarea cambiada</numerusform>
            <numerusform>%n tareas cambiadas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n tasks removed</source>
        <translation>
            <numerusform>%n tarea quitada</numerusform>
            <numerusform>%n tareas quitadas</numerusform>
        </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Earlier versions</source>
        <translation>Versiones anteriores</translation>
    </message>
    <message>
        <source>Restore this version</source>
        <translation>Restaurar esta versión</translation>
    </message>
    <message>
        <source>Business of this version</source>
        <translation>Negocio de esta versión</translation>
    </message>
    <message>
        <source>Restore as a new business</source>
        <translation>Restaurar como negocio nuevo</translation>
    </message>
    <message>
        <source>Earlier versions of the library</source>
        <translation>Versiones anteriores de la biblioteca</translation>
    </message>
    <message>
        <source>No earlier versions yet. Each change you save keeps the one before.</source>
        <translation>Aún no hay versiones anteriores. Cada cambio que guarda conserva la versión de antes.</translation>
    </message>
    <message numerus="yes">
        <source>%n earlier versions</source>
        <translation>
            <numerusform>%n versión anterior</numerusform>
            <numerusform>%n versiones anteriores</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading this version…</source>
        <translation>Leyendo esta versión…</translation>
    </message>
    <message>
        <source>No changes since the version before.</source>
        <translation>Sin cambios desde la versión anterior.</translation>
    </message>
</context>
<context>
    <name>YearView</name>
    <message>
        <source>Show as table</source>
        <translation>Ver como tabla</translation>
    </message>
    <message>
        <source>By month</source>
        <translation>Por mes</translation>
    </message>
    <message>
        <source>Income</source>
        <translation>Ingresos</translation>
    </message>
    <message>
        <source>Expenses</source>
        <translation>Gastos</translation>
    </message>
    <message>
        <source>By category</source>
        <translation>Por categoría</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Mes</translation>
    </message>
    <message>
        <source>Net</source>
        <translation>Neto</translation>
    </message>
    <message>
        <source>No date</source>
        <translation>Sin fecha</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Entries without a date are in no month: income %1, expenses %2.</source>
        <translation>Las anotaciones sin fecha no están en ningún mes: ingresos %1, gastos %2.</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Categoría</translation>
    </message>
    <message>
        <source>Treatment</source>
        <translation>Tratamiento</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Cambio</translation>
    </message>
    <message>
        <source>No income or expenses in %1 or %2.</source>
        <translation>No hay ingresos ni gastos en %1 ni en %2.</translation>
    </message>
</context>
</TS>
