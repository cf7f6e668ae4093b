-- purchase history of a goods
-- expect: query
 select id,Date_Time,Price,Amount_IN,Amount_IN*Price as zje,Member_Price from StockChange  where (State=0 or State=1) and G_id='00003' order by Date_Time desc
GO
