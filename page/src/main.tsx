// The configuration editor page of velk-utility.
import './polyfills';
import { render } from 'preact';
import { App } from './ui/App';
import { connectHandler } from './bridge';
import { installPageApi } from './page_api';
import './page.css';

installPageApi();
connectHandler();
render(<App />, document.getElementById('app')!);
