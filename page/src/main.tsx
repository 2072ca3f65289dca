// The configuration editor page of velk-utility.
import './polyfills';
import { render } from 'preact';
import { App } from './ui/App';
import { connectHandler } from './bridge';
import { installPageApi } from './page_api';
import { installCompareApi } from './compare/compare_actions';
import { installTrends } from './trends/actions';
import { installCopyApi } from './copy/ui/copy_actions';
import './page.css';

installPageApi();
installCompareApi();
installTrends();
installCopyApi();
connectHandler();
render(<App />, document.getElementById('app')!);
