// The technician's manual, shown offline in the page: the daily workflows, what the header's badges and
// the journal's colours mean, and the keys. Every text in Russian and in English.
export type Words = [string, string];
export type Block = { p: Words } | { list: Words[] } | { keys: [string, Words][] };
export interface Section { id: string; title: Words; body: Block[] }

export const MANUAL: Section[] = [
  {
    id: 'connect',
    title: ['Подключение контроллера', 'Connecting a controller'],
    body: [
      { p: ['Подключите контроллер кабелем USB. Список «Порт» сам следит за подключёнными контроллерами (раз в секунду); первый найденный подключается, и программа спрашивает сервисный пароль.',
        'Plug the controller in by USB. The "Port" list follows the controllers by itself (once a second); the first one found is connected, and the program asks for the service password.'] },
      { p: ['В заголовке страницы видно, к какому контроллеру вы подключены и выполнен ли вход. Контроллер, который перезагрузился или был на время отключён, подключается снова сам, с тем же паролем.',
        'The page header shows which controller you are connected to and whether you are logged in. A controller that restarted or was unplugged for a moment is connected again by itself, with the same password.'] },
      { p: ['В Linux обычному пользователю нужно правило udev из пакета программы; без него программа скажет, какое правило установить.',
        'On Linux a normal user needs the udev rule from the program\'s package; without it the program says which rule to install.'] },
    ],
  },
  {
    id: 'read',
    title: ['Чтение конфигурации', 'Reading the configuration'],
    body: [
      { p: ['«Прочитать из контроллера» загружает его файл конфигурации в редактор; «Открыть файл…» — файл с компьютера (файлы можно и перетащить на окно). В заголовке указано, откуда взят документ.',
        '"Read from controller" loads its configuration file into the editor; "Open file…" a file from the computer (files can also be dropped on the window). The header says where the document came from.'] },
      { p: ['Если в редакторе есть несохранённые правки, программа сначала предложит сохранить их в файл.',
        'When the editor holds unsaved edits, the program first offers to save them to a file.'] },
    ],
  },
  {
    id: 'edit',
    title: ['Редактирование', 'Editing'],
    body: [
      { list: [
        ['Слева — группы объектов, в середине — список объектов выбранного типа, справа — поля выбранного объекта, его состояние и команды.', 'On the left the object groups, in the middle the objects of the chosen type, on the right the fields of the chosen object, its state and its commands.'],
        ['«Добавить», «Копировать» и «Удалить» над списком; удаление предупреждает, если на объект ссылаются другие.', '"Add", "Duplicate" and "Delete" above the list; a deletion warns when other objects refer to the object.'],
        ['Поиск (Ctrl+F) находит объекты по имени и номеру, а поля — по названию и значению.', 'Search (Ctrl+F) finds objects by name and id, and fields by label and value.'],
        ['Любую правку можно отменить и повторить (Ctrl+Z, Ctrl+Y).', 'Every edit can be undone and redone (Ctrl+Z, Ctrl+Y).'],
        ['Десятичный разделитель — точка.', 'The decimal separator is the point.'],
      ] },
    ],
  },
  {
    id: 'check',
    title: ['Проверка', 'Checking'],
    body: [
      { p: ['Значок «Ошибки» / «Предупреждения» в заголовке открывает список замечаний, каждое со ссылкой на поле. Ошибки не дают записать конфигурацию; предупреждения (например, температура, которой в отоплении не бывает) только подсказывают.',
        'The "Errors" / "Warnings" badge in the header opens the list of issues, each linking to its field. Errors stop a write; warnings (a temperature no heating ever has, say) only point it out.'] },
    ],
  },
  {
    id: 'write',
    title: ['Запись в контроллер', 'Writing to the controller'],
    body: [
      { p: ['«Записать в контроллер» записывает всю конфигурацию. Перед этим программа сохраняет резервную копию файла контроллера и проверяет, что его не изменили после чтения (например, через веб-интерфейс); если изменили, она покажет что и спросит, записывать ли поверх. После записи файл читается обратно и сравнивается.',
        '"Write to controller" writes the whole configuration. Before that the program keeps a backup of the controller\'s file and checks that nobody changed it since it was read (through the web interface, say); if somebody did, it shows what and asks whether to write over it. After the write the file is read back and compared.'] },
      { p: ['«Применить» в заголовке отправляет только изменённые и удалённые объекты, без перезаписи файла. Настройки устройства так не отправляются — для них нужна запись.',
        '"Apply" in the header sends only the changed and deleted objects, without rewriting the file. Device settings do not go this way: they need a write.'] },
      { p: ['Пустую конфигурацию программа записывает только после отдельного вопроса.', 'An empty configuration is written only after a question of its own.'] },
    ],
  },
  {
    id: 'backup',
    title: ['Резервные копии и восстановление', 'Backups and restoring'],
    body: [
      { p: ['Перед каждой записью, восстановлением и установкой прошивки программа сохраняет файл конфигурации контроллера в папку пользователя (velk-utility/backups). «Контроллер → Восстановить из резервной копии…» показывает копии с причиной, числом объектов и размером; выбранная сначала сравнивается с контроллером, и только после вашего согласия записывается.',
        'Before every write, restore and firmware installation the program keeps the controller\'s configuration file in the user\'s folder (velk-utility/backups). "Controller → Restore from a backup…" lists the backups with why they were taken, their object count and size; the one chosen is first compared with the controller and written only once you agree.'] },
      { p: ['Каждое сообщение о сбое говорит, что осталось в контроллере (не изменён, мог измениться, файл неполный) и где резервная копия.',
        'Every failure says what it left on the controller (unchanged, may have changed, file incomplete) and where the backup is.'] },
    ],
  },
  {
    id: 'compare',
    title: ['Сравнение', 'Comparing'],
    body: [
      { p: ['Значок «Изменено: N» показывает правки с момента чтения или записи. Там же — «Сравнить с контроллером» и «Сравнить с файлом…»: различия по объектам, каждое со ссылкой на объект.',
        'The "Changed: N" badge shows the edits since the document was read or written. There too, "Compare with controller" and "Compare with file…": the differences object by object, each linking to its object.'] },
      { p: ['«Взять» переносит различие с другой стороны в открытую конфигурацию: настройку, объект целиком (с его номером) или одно поле; «Взять все этого типа» и «Взять все» — сразу несколько. Каждое взятие отменяется одним Ctrl+Z. В «Изменено» «Взять» возвращает прочитанное значение.',
        '"Take" brings a difference from the other side into the open configuration: a setting, a whole object (with its id) or one field; "Take all of this type" and "Take all" bring several at once. Each take is undone by one Ctrl+Z. In "Changed", "Take" brings back the value as read.'] },
    ],
  },
  {
    id: 'copy',
    title: ['Копирование объектов и шаблоны', 'Copying objects and templates'],
    body: [
      { p: ['Объекты другой конфигурации (файла, контроллера или шаблона) можно скопировать в открытую: отметьте их, оставьте «с тем, на что они ссылаются», чтобы взять и датчики, ключи и прочее, на что они ссылаются, и нажмите «Предпросмотр».',
        'Objects of another configuration (a file, a controller or a template) can be copied into the open one: tick them, keep "with what they refer to" to bring the sensors, keys and the rest they refer to, and press "Preview".'] },
      { p: ['Предпросмотр показывает новые номера копий и судьбу каждой ссылки; очищенные ссылки — предупреждения. «Копировать» вносит всё одной правкой (Ctrl+Z отменяет), «Отмена» ничего не меняет.',
        'The preview shows the copies\' new ids and what becomes of each reference; cleared references are warnings. "Copy" makes it all one edit (Ctrl+Z undoes it), "Cancel" changes nothing.'] },
      { p: ['«Сохранить как шаблон…» (в копировании и у открытого объекта) сохраняет объекты для других установок; «Шаблоны» слева — вставить, переименовать, удалить или открыть шаблон как файл.',
        '"Save as template…" (when copying, and on an open object) keeps objects for other installations; "Templates" on the left inserts, renames, deletes or opens a template as a file.'] },
    ],
  },
  {
    id: 'firmware',
    title: ['Прошивка', 'Firmware'],
    body: [
      { p: ['«Контроллер → Обновить прошивку…»: выберите образ прошивки (файл .enc). Программа спросит, устанавливать ли его в этот контроллер, заменит образы в контроллере и перезагрузит его. Не отключайте контроллер до конца установки.',
        '"Controller → Update firmware…": choose a firmware image (a .enc file). The program asks whether to install it on this controller, replaces the controller\'s images and restarts it. Do not unplug the controller until the installation has ended.'] },
    ],
  },
  {
    id: 'states',
    title: ['Состояния и команды', 'States and commands'],
    body: [
      { p: ['Состояния объектов приходят каждые 10 секунд и показываются в списке и у выбранного объекта. Команды (поставить зону на охрану, задать температуру, тест насоса…) отправляются из панели объекта; команды, которые включают оборудование, сначала спрашивают.',
        'The objects\' states arrive every 10 seconds and are shown in the list and with the chosen object. Commands (arm a zone, set a temperature, test a pump…) are sent from the object\'s panel; commands that switch equipment ask first.'] },
    ],
  },
  {
    id: 'trends',
    title: ['Графики', 'Trends'],
    body: [
      { p: ['Программа записывает каждое числовое значение и каждый признак (да/нет) из состояний объектов, вместе со временем, и события: чтение и запись конфигурации, установку прошивки, перезапуск, команды, вход, подключение и отключение контроллера. Кнопка «Графики» в заголовке показывает записанное; «Показать на графике» в состоянии объекта открывает графики с его значениями.',
        'The program records every number and every yes/no flag of the objects\' states with its time, and the events: configuration read and written, firmware installed, restarts, commands, logins, a controller connected and gone. The "Trends" button in the header shows what was recorded; "Show on chart" in an object\'s state opens the trends with its values.'] },
      { list: [
        ['Слева — ряды на графике со значениями под курсором (или последними) и поиск по записанным рядам: по имени объекта, номеру, полю, единице. Щелчок добавляет ряд или убирает его.', 'On the left the series on the chart with their values at the cursor (or the latest ones), and a search of the recorded series by object name, id, field or unit. A click adds a series or takes it off.'],
        ['У каждой единицы (°C, %, бар…) своя ось; признаки рисуются ступеньками, каждый на своей дорожке внизу.', 'Each unit (°C, %, bar…) has an axis of its own; yes/no flags are drawn as steps, each in a lane of its own at the bottom.'],
        ['События — метки над графиком; наведите мышь, чтобы увидеть подробности. Разрыв линии — время, когда значений не было (контроллер отключён).', 'Events are marks along the top; hover over one for the details. A break in a line is a time without values (the controller was gone).'],
        ['Период: 1 ч, 8 ч, сутки, неделя — до текущего момента, с «Следить»; «Период…» — свои начало и конец.', 'Span: 1 h, 8 h, a day, a week up to now, following; "Span…" for a start and end of your own.'],
        ['«Опрос» — как часто программа опрашивает контроллер, пока открыты графики; после них — снова раз в 10 секунд.', '"Poll" sets how often the program polls the controller while the trends are open; after them it polls every 10 seconds again.'],
        ['«CSV» сохраняет показанные ряды за показанный период в таблицу: в русском виде — с «;» и десятичной запятой, в английском — с «,» и точкой.', '"CSV" saves the shown series over the shown span as a table: in the Russian view with ";" and the decimal comma, in the English one with "," and the point.'],
      ] },
      { p: ['Мышь на графике: выделите участок — он займёт весь график; колесо приближает и отдаляет вокруг курсора; Shift и перетаскивание (или средняя кнопка) сдвигают; двойной щелчок возвращает весь период. Клавиши — в разделе «Клавиши», когда график в фокусе.',
        'The mouse on the chart: drag across a stretch to fill the chart with it; the wheel zooms in and out about the pointer; Shift and drag (or the middle button) moves; a double click brings the whole span back. The keys are under "Keys", with the chart in focus.'] },
    ],
  },
  {
    id: 'history',
    title: ['История конфигураций', 'Configuration history'],
    body: [
      { p: ['Программа хранит каждую конфигурацию, которая была в контроллере, как версию: при чтении, перед записью (резервная копия), после записи, восстановления и установки прошивки. Кнопка «История» в заголовке показывает версии выбранного контроллера (или того, из которого открыт файл), новые сверху: время, действие, автора, описание и число объектов.',
        'The program keeps every configuration the controller held as a version: when it is read, before a write (a backup), after a write, a restore and a firmware installation. The "History" button in the header lists the versions of the chosen controller (or of the one the open file came from), newest first: time, action, author, summary and object count.'] },
      { list: [
        ['Отметьте две версии и нажмите «Сравнить выбранные»: более ранняя сравнивается с более поздней. Третья отметка снимает первую.', 'Tick two versions and press "Compare chosen": the older is compared with the newer. A third tick takes off the first.'],
        ['«Сравнить с открытым» сравнивает версию с конфигурацией в редакторе, вместе с несохранёнными правками.', '"Compare with the open document" compares the version with the configuration in the editor, unsaved edits included.'],
        ['«Открыть» загружает версию в редактор (программа сначала спросит о несохранённых правках); «Восстановить» записывает её в контроллер — программа спросит и сохранит резервную копию.', '"Open" loads the version into the editor (the program first asks about unsaved edits); "Restore" writes it to the controller: the program asks and keeps a backup first.'],
      ] },
      { p: ['Если для истории настроено общее хранилище, значок рядом с кнопкой показывает обмен с ним: «Синхронизировано», «Синхронизация…», «Не отправлено» (есть версии, которых там ещё нет) или «Сбой синхронизации» — наведите мышь, чтобы увидеть причину. Без общего хранилища значка нет.',
        'When a shared copy is set up for the history, a badge beside the button tells how sharing goes: "Synced", "Syncing…", "Not shared yet" (some versions are not there yet) or "Sync failed": hover over it for the reason. Without a shared copy there is no badge.'] },
    ],
  },
  {
    id: 'signs',
    title: ['Значки и цвета', 'Badges and colours'],
    body: [
      { list: [
        ['«Изменено: N» — правки, ещё не записанные в контроллер; «Без изменений» — документ совпадает с прочитанным или записанным.', '"Changed: N": edits not yet written to the controller; "No changes": the document is as read or written.'],
        ['«Ошибки: N» (красный) — запись невозможна; «Предупреждения: N» (жёлтый) — стоит проверить; «Ошибок нет» (зелёный).', '"Errors: N" (red): no write is possible; "Warnings: N" (yellow): worth a look; "No problems" (green).'],
        ['Связь: подключён, вход выполнен, отключён.', 'Link: connected, logged in, disconnected.'],
        ['Журнал: обычные строки — что сделано; красные — сбои, с тем, что осталось в контроллере.', 'Journal: plain lines say what was done; red ones are failures, with what they left on the controller.'],
      ] },
    ],
  },
  {
    id: 'keys',
    title: ['Клавиши', 'Keys'],
    body: [
      { keys: [
        ['F1', ['эта справка', 'this help']],
        ['Ctrl+F', ['поиск', 'search']],
        ['Ctrl+Z', ['отменить правку', 'undo an edit']],
        ['Ctrl+Y, Ctrl+Shift+Z', ['повторить правку', 'redo an edit']],
        ['↑ ↓', ['предыдущий и следующий объект списка', 'previous and next object of the list']],
        ['Esc', ['закрыть окно вопроса', 'close a question']],
        ['← →', ['графики: раньше и позже (с Shift — дальше)', 'trends: earlier and later (further with Shift)']],
        ['PageUp PageDown', ['графики: на целый период раньше и позже', 'trends: a whole span earlier and later']],
        ['+ −', ['графики: ближе и дальше', 'trends: zoom in and out']],
        ['Home', ['графики: весь выбранный период', 'trends: the whole span chosen']],
        ['End', ['графики: следить за последними значениями', 'trends: follow the latest values']],
      ] },
    ],
  },
];
